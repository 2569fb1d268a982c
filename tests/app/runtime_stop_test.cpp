// The end of a run: stop() returns once no job runs and none waits, so the objects
// jobs capture (a connection, the app) may end right after it.
#include "app/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

// A capture whose end is seen from outside the job holding it.
struct Held {
  std::shared_ptr<int> value = std::make_shared<int>(1);
  std::weak_ptr<int> seen = value;
  std::shared_ptr<int> take() { return std::move(value); }
  bool released() const { return seen.expired(); }
};

TEST(RuntimeStop, JobsNotStartedReleaseTheirCapturesBeforeStopReturns) {
  struct Case {
    const char* queue;
    std::function<void(Runtime&, std::function<void()>)> post;
  };
  const Case cases[] = {
      // The loop is never run here, as it is no longer run once the app ends.
      {"event loop", [](Runtime& r, std::function<void()> job) { r.post_to_event_loop(std::move(job)); }},
      {"timer not due", [](Runtime& r, std::function<void()> job) { r.post_async_after(1h, std::move(job)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.queue);
    Runtime runtime;
    Held held;
    std::atomic<bool> ran{false};
    c.post(runtime, [kept = held.take(), &ran] { ran = true; });
    runtime.stop();
    EXPECT_TRUE(held.released());
    EXPECT_FALSE(ran.load());
  }
}

TEST(RuntimeStop, APostAfterStopIsDroppedAtOnce) {
  Runtime runtime;
  runtime.stop();
  const std::function<void(Runtime&, std::function<void()>)> posts[] = {
      [](Runtime& r, std::function<void()> job) { r.post_to_event_loop(std::move(job)); },
      [](Runtime& r, std::function<void()> job) { r.post_to_shell_queue(std::move(job)); },
      [](Runtime& r, std::function<void()> job) { r.post_async(std::move(job)); },
      [](Runtime& r, std::function<void()> job) { r.post_blocking(std::move(job)); },
      [](Runtime& r, std::function<void()> job) { r.post_async_after(0ms, std::move(job)); },
  };
  for (const auto& post : posts) {
    Held held;
    post(runtime, [kept = held.take()] {});
    EXPECT_TRUE(held.released());
  }
  runtime.request_exit(3);  // the quit path may still ask; nothing is left to stop
  runtime.stop();
}

// An async job the quit finds running (a capture being finished) still gets its
// file work done, and stop() waits for it rather than leaving it to touch what
// ends next. The job asks for that work once stop() has begun (the event loop,
// which stop() ends first, has returned).
TEST(RuntimeStop, ARunningAsyncJobFinishesWithTheBlockingPoolStillServing) {
  Runtime runtime;
  std::promise<void> started;
  std::promise<void> loop_ended;
  std::shared_future<void> stopping = loop_ended.get_future().share();
  std::atomic<int> blocking_result{0};
  runtime.post_async([&] {
    started.set_value();
    stopping.wait();
    blocking_result = runtime.run_blocking([] { return 42; });
  });
  started.get_future().wait();
  std::thread loop([&] {
    runtime.run_event_loop();
    loop_ended.set_value();
  });
  runtime.stop();
  loop.join();
  EXPECT_EQ(blocking_result.load(), 42);
}

}  // namespace
}  // namespace vantelor
