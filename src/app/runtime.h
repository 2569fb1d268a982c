#pragma once
// Where work runs: the event loop on the main thread (synchronous commands), the
// shell queue (window commands and window, tray and second-launch events: one
// thread, in arrival order, so a window's commands answer in order and the event
// loop never waits on the browser), the async runtime (asynchronous commands), and
// its blocking pool (file and FFmpeg work). Owns its threads; joins them on stop.
// The queues are Boost.Asio's, kept in runtime.cpp: a file that hands work to the
// runtime does not compile Asio.
#include <chrono>
#include <deque>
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
  using Job = std::function<void()>;

  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Each runs `job` once on its queue's threads; the event loop and the shell
  // queue run jobs one at a time, in the order they were posted. The event loop is
  // woken through an eventfd written outside any lock: a post to the loop's own
  // queue wakes it while holding that queue's lock, so the loop woke, found the
  // lock taken and slept once more before it ran the job. After its jobs the loop
  // watches its queue for a tenth of a millisecond before it sleeps: a page's next
  // command then needs no wake-up.
  void post_to_event_loop(Job job);
  void post_to_shell_queue(Job job);
  void post_async(Job job);
  void post_blocking(Job job);
  // Runs `job` on the async runtime once `delay` has passed; never once the
  // runtime has stopped.
  void post_async_after(std::chrono::milliseconds delay, Job job);

  // Drops the window work not yet started and waits for the running step; called
  // once the shell is shut down (so no step still waits on the browser).
  void stop_shell_queue();

  // Ends every queue: waits for the jobs running (an async job may still wait on
  // the blocking pool, which serves until the async jobs ended) and destroys the
  // jobs and timers not started, so nothing they hold outlives this call. Posts
  // from then on are dropped. For the end of a run, once the shell queue and the
  // server are stopped (no thread posts any more) and before what jobs touch ends.
  void stop();

  // The first SIGTERM or SIGINT from now on calls `on_signal` with its number, on
  // the event loop.
  void on_exit_signals(std::function<void(int signal)> on_signal);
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
    post_blocking([task] { (*task)(); });
    return result;
  }

  // Runs f on the blocking pool and waits for its result (from an async task).
  template <class F>
  auto run_blocking(F f) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    std::packaged_task<R()> task(std::move(f));
    auto result = task.get_future();
    post_blocking([&task] { task(); });
    return result.get();
  }

 private:
  struct Queues;
  void await_event_loop_jobs();
  void run_event_loop_jobs();
  void run_loop_jobs(std::deque<Job>& jobs);

  std::unique_ptr<Queues> queues_;
};

}  // namespace vantelor
