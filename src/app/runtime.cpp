#include "app/runtime.h"

#include <thread>

namespace vantelor {

namespace {
unsigned worker_count() { return std::max(4u, std::thread::hardware_concurrency()); }
}  // namespace

Runtime::Runtime()
    : keep_alive_(boost::asio::make_work_guard(event_loop_)),
      async_pool_(worker_count()),
      blocking_pool_(std::max(8u, 2 * worker_count())) {}

Runtime::~Runtime() {
  keep_alive_.reset();
  event_loop_.stop();
  async_pool_.stop();
  blocking_pool_.stop();
  async_pool_.join();
  blocking_pool_.join();
  stop_shell_queue();
}

void Runtime::stop_shell_queue() {
  shell_queue_.stop();
  shell_queue_.join();
}

int Runtime::run_event_loop() {
  event_loop_.run();
  const int code = exit_code_.load();
  return code < 0 ? 0 : code;
}

void Runtime::request_exit(int code) {
  exit_code_.store(code);
  event_loop_.stop();
}

std::optional<int> Runtime::exit_code() const {
  const int code = exit_code_.load();
  if (code < 0) return std::nullopt;
  return code;
}

}  // namespace vantelor
