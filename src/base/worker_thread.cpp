#include "base/worker_thread.h"
#include "base/os_error.h"

#include "base/logger.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <system_error>

namespace vantelor {

std::string thread_name_for_os(std::string_view name) { return std::string(name.substr(0, 15)); }

Status spawn_named(std::string_view name, std::function<void()> body, std::thread& out) {
  try {
    std::thread t([n = thread_name_for_os(name), body = std::move(body)] {
      pthread_setname_np(pthread_self(), n.c_str());
      body();
    });
    if (out.joinable()) out.detach();  // a handle already there is released
    out = std::move(t);
    return done();
  } catch (const std::system_error& e) {
    return fail(os_error_text(e.code()));
  }
}

JoinOutcome join_with_timeout(std::thread worker, std::chrono::milliseconds limit, std::string_view warning) {
  if (!worker.joinable()) return {true};
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread joiner;
  try {
    joiner = std::thread([w = std::move(worker), done]() mutable {
      w.join();
      done->store(true);
    });
  } catch (const std::system_error&) {
    // No joiner thread: nothing bounds the wait, so the worker is left to itself.
    LOG_WARN("{}", warning);
    return {false};
  }
  const auto start = std::chrono::steady_clock::now();
  while (!done->load()) {
    if (std::chrono::steady_clock::now() - start > limit) {
      LOG_WARN("{}", warning);
      joiner.detach();
      return {false};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  joiner.join();
  return {true};
}

}  // namespace vantelor
