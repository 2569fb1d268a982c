// The event loop's jobs (the synchronous commands): each runs on the loop's thread,
// one at a time, in the order it was handed over, whichever thread handed it.
#include "app/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace vantelor {
namespace {

// The loop on a thread of its own, as the main thread runs it; run again after a
// job's exception has left it, as a handler's exception leaves io_context::run.
class LoopThread {
 public:
  LoopThread() : thread_([this] {
      loop_thread_ = std::this_thread::get_id();
      while (true) {
        try {
          runtime.run_event_loop();
          return;
        } catch (const std::runtime_error&) {
          ++exceptions;
        }
      }
    }) {}
  ~LoopThread() {
    runtime.request_exit(0);
    thread_.join();
  }
  std::thread::id loop_thread() const { return loop_thread_; }

  // Waits until every job handed over before this one has run.
  void drain() {
    std::promise<void> done;
    runtime.post_to_event_loop([&done] { done.set_value(); });
    done.get_future().wait();
  }

  Runtime runtime;
  std::atomic<int> exceptions{0};

 private:
  std::atomic<std::thread::id> loop_thread_;
  std::thread thread_;
};

// Holds the loop in one job until released, so that what is handed over meanwhile queues.
class Gate {
 public:
  void hold(Runtime& runtime) {
    runtime.post_to_event_loop([this] {
      std::unique_lock lock(mutex_);
      open_.wait(lock, [this] { return released_; });
    });
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    open_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable open_;
  bool released_ = false;
};

TEST(EventLoop, JobsRunOnTheLoopThreadInTheOrderTheyCame) {
  LoopThread loop;
  constexpr int kThreads = 4, kJobs = 2000;
  std::vector<std::vector<int>> seen(kThreads);  // the loop's thread only
  std::atomic<int> elsewhere{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        loop.runtime.post_to_event_loop([&, t, i] {
          if (std::this_thread::get_id() != loop.loop_thread()) ++elsewhere;
          seen[t].push_back(i);
        });
      }
    });
  }
  for (auto& s : senders) s.join();
  loop.drain();
  EXPECT_EQ(elsewhere.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kJobs)) << t;
    for (int i = 0; i < kJobs; ++i) ASSERT_EQ(seen[t][i], i) << t;
  }

  // A job handed over by a job runs after the ones already waiting.
  std::vector<char> order;
  std::promise<void> last_ran;
  Gate gate;
  gate.hold(loop.runtime);
  loop.runtime.post_to_event_loop([&] {
    order.push_back('a');
    loop.runtime.post_to_event_loop([&] {
      order.push_back('c');
      last_ran.set_value();
    });
  });
  loop.runtime.post_to_event_loop([&] { order.push_back('b'); });
  gate.release();
  last_ran.get_future().wait();
  EXPECT_EQ(std::string(order.begin(), order.end()), "abc");
}

// After its jobs the loop watches for the next one for a moment before it sleeps.
// Jobs handed over one at a time, at gaps from none to well past that moment, land
// on either side of its end: each must still run, once, on the loop's thread.
TEST(EventLoop, AJobHandedOverAsTheLoopStopsWatchingStillRuns) {
  LoopThread loop;
  constexpr int kJobs = 600;
  int ran = 0;  // the loop's thread only
  std::atomic<int> elsewhere{0};
  for (int i = 0; i < kJobs; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds((i % 8) * 35));
    auto done = std::make_shared<std::promise<void>>();
    loop.runtime.post_to_event_loop([&, done] {
      if (std::this_thread::get_id() != loop.loop_thread()) ++elsewhere;
      ++ran;
      done->set_value();
    });
    ASSERT_EQ(done->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready) << "job " << i;
  }
  loop.drain();
  EXPECT_EQ(ran, kJobs);
  EXPECT_EQ(elsewhere.load(), 0);
}

TEST(EventLoop, AJobThatThrowsLeavesTheLaterJobsTheirTurn) {
  LoopThread loop;
  std::vector<int> ran;
  Gate gate;
  gate.hold(loop.runtime);
  loop.runtime.post_to_event_loop([&] { ran.push_back(1); });
  loop.runtime.post_to_event_loop([] { throw std::runtime_error("a job failed"); });
  loop.runtime.post_to_event_loop([&] { ran.push_back(3); });
  gate.release();
  loop.drain();
  EXPECT_EQ(loop.exceptions.load(), 1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace vantelor
