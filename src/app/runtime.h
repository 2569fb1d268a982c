#pragma once
// Where work runs: the event loop on the main thread (synchronous commands), the
// shell queue (window commands and window, tray and second-launch events: one
// thread, in arrival order, so a window's commands answer in order and the event
// loop never waits on the browser), the async runtime (asynchronous commands), and
// its blocking pool (file and FFmpeg work). Owns its threads; joins them on stop.
#include <boost/asio/io_context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace vantelor {

// Asks the kernel to run the calling thread soon after it wakes: a short time slice
// (Linux 6.12's custom slices for ordinary threads; older kernels ignore the request).
// The thread's share of the processor stays the same; threads and processes it starts
// later get the default again. For the threads a command's round trip waits on.
void prefer_quick_wakeups();

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::io_context& event_loop() { return event_loop_; }
  // Runs `job` on the event loop after every job handed here before it. The loop is
  // woken through an eventfd written outside any lock: a post to the io_context itself
  // wakes the loop while holding the io_context's lock, so the loop woke, found the
  // lock taken and slept once more before it ran the job.
  void post_to_event_loop(std::function<void()> job);
  boost::asio::thread_pool& async_pool() { return async_pool_; }
  boost::asio::thread_pool& blocking_pool() { return blocking_pool_; }
  boost::asio::thread_pool& shell_queue() { return shell_queue_; }
  // Drops the window work not yet started and waits for the running step; called
  // once the shell is shut down (so no step still waits on the browser).
  void stop_shell_queue();

  // Runs the event loop on the calling (main) thread until request_exit; returns the code.
  int run_event_loop();
  void request_exit(int code);
  std::optional<int> exit_code() const;

  // Starts f on the blocking pool; its result when the caller asks for it.
  template <class F>
  auto spawn_blocking(F f) -> std::future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    auto result = task->get_future();
    boost::asio::post(blocking_pool_, [task] { (*task)(); });
    return result;
  }

  // Runs f on the blocking pool and waits for its result (from an async task).
  template <class F>
  auto run_blocking(F f) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    std::packaged_task<R()> task(std::move(f));
    auto result = task.get_future();
    boost::asio::post(blocking_pool_, [&task] { task(); });
    return result.get();
  }

 private:
  struct LoopJobs;  // the jobs handed to the event loop, and the eventfd that wakes it
  void await_event_loop_jobs();
  void run_event_loop_jobs();

  boost::asio::io_context event_loop_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_alive_;
  std::unique_ptr<LoopJobs> loop_jobs_;
  boost::asio::thread_pool async_pool_;
  boost::asio::thread_pool blocking_pool_;
  boost::asio::thread_pool shell_queue_{1};
  std::atomic<int> exit_code_{-1};
};

}  // namespace vantelor
