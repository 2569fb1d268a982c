#pragma once
// Named worker threads and the bounded stop of the audio code: a worker that does
// not end within its limit is left to finish on its own, detached.
#include "base/outcome.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace vantelor {

// Linux keeps 15 bytes of a thread name; longer names are cut to that.
std::string thread_name_for_os(std::string_view name);

// Starts `body` on a new thread carrying `name`; the error text if it cannot start.
Status spawn_named(std::string_view name, std::function<void()> body, std::thread& out);

struct JoinOutcome {
  bool joined = false;  // false: the limit passed and the worker runs on, detached
};

// Waits for `worker` polling every 50 ms; after strictly more than `limit` logs
// `warning` at Warn and returns, leaving the worker detached. Empty handles return at once.
JoinOutcome join_with_timeout(std::thread worker, std::chrono::milliseconds limit, std::string_view warning);

}  // namespace vantelor
