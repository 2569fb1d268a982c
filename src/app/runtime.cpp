#include "app/runtime.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <sched.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace vantelor {

namespace {
unsigned worker_count() { return std::max(4u, std::thread::hardware_concurrency()); }

int make_wake_fd() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd for the event loop");
  return fd;
}

// The kernel's struct sched_attr (its first version), which glibc does not declare.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t sched_policy;
  std::uint64_t sched_flags;
  std::int32_t sched_nice;
  std::uint32_t sched_priority;
  std::uint64_t sched_runtime;  // for ordinary threads: the slice asked for, in ns
  std::uint64_t sched_deadline;
  std::uint64_t sched_period;
};
constexpr std::uint64_t kResetOnFork = 1;         // SCHED_FLAG_RESET_ON_FORK
constexpr std::uint64_t kQuickSliceNs = 100'000;  // the shortest the kernel grants

// A page's next command mostly follows its answer within a round trip: the event
// loop watches its queue that long after its jobs before it sleeps, and a job that
// comes meanwhile runs without a wake-up, which on an idle core costs the core's
// way out of its sleep state as well. It yields while it watches, so on a busy
// core the threads with work go first.
constexpr std::chrono::microseconds kLoopLinger{100};

void send_wake(int fd) {
  const std::uint64_t one = 1;
  while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}
}  // namespace

void prefer_quick_wakeups() {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  SchedAttr attr{};
  if (::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return;
  if (attr.sched_policy != SCHED_OTHER) return;  // batch, idle or real-time: left as chosen
  attr.size = sizeof attr;
  attr.sched_runtime = kQuickSliceNs;
  attr.sched_flags = kResetOnFork;
  (void)::syscall(SYS_sched_setattr, 0, &attr, 0);  // the nice value read above stays
#endif
}

// The jobs handed to the event loop, and the eventfd that wakes it.
struct LoopJobs {
  explicit LoopJobs(boost::asio::io_context& loop) : fd(make_wake_fd()), wake(loop, fd) {}
  const int fd;                                // the eventfd, written by any thread
  boost::asio::posix::stream_descriptor wake;  // owns fd; the event loop waits on it
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;  // guarded by mutex
  bool wake_sent = false;                  // guarded by mutex: fd holds a wake not read yet
  bool lingering = false;                  // guarded by mutex: the loop is watching jobs, no wake needed
  std::atomic<std::uint64_t> posts{0};     // jobs posted so far, for the loop's watch
};

// Members end in reverse order: the signal set and the wake descriptor before the
// loop they wait on.
struct Runtime::Queues {
  boost::asio::io_context event_loop;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_alive{
      boost::asio::make_work_guard(event_loop)};
  LoopJobs loop_jobs{event_loop};
  boost::asio::thread_pool async_pool{worker_count()};
  boost::asio::thread_pool blocking_pool{std::max(8u, 2 * worker_count())};
  boost::asio::thread_pool shell_queue{1};
  std::optional<boost::asio::signal_set> exit_signals;  // set once, from the main thread
  std::atomic<int> exit_code{-1};
};

Runtime::Runtime() : queues_(std::make_unique<Queues>()) { await_event_loop_jobs(); }

Runtime::~Runtime() { stop(); }

void Runtime::stop() {
  if (!queues_) return;
  queues_->exit_signals.reset();
  queues_->keep_alive.reset();
  queues_->event_loop.stop();
  stop_shell_queue();
  queues_->async_pool.stop();
  queues_->async_pool.join();
  queues_->blocking_pool.stop();
  queues_->blocking_pool.join();
  // A stopped queue keeps the jobs it never ran, with whatever they captured (a
  // connection, a window), until it is destroyed: here, not after their owners.
  queues_.reset();
}

void Runtime::post_to_event_loop(Job job) {
  if (!queues_) return;
  LoopJobs& q = queues_->loop_jobs;
  bool wake;
  {
    std::lock_guard lock(q.mutex);
    q.jobs.push_back(std::move(job));
    q.posts.fetch_add(1, std::memory_order_release);
    wake = !q.lingering && !std::exchange(q.wake_sent, true);
  }
  if (wake) send_wake(q.fd);
}

namespace {

// Whether a job was posted within kLoopLinger of the loop's last one; the loop
// takes its jobs as usual once this answers.
bool job_posted_soon(LoopJobs& q) {
  std::uint64_t seen;
  {
    std::lock_guard lock(q.mutex);
    if (!q.jobs.empty()) return true;
    q.lingering = true;
    seen = q.posts.load(std::memory_order_relaxed);
  }
  const auto until = std::chrono::steady_clock::now() + kLoopLinger;
  while (q.posts.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) {
    std::this_thread::yield();
  }
  std::lock_guard lock(q.mutex);
  q.lingering = false;
  return !q.jobs.empty();
}

}  // namespace

void Runtime::await_event_loop_jobs() {
  queues_->loop_jobs.wake.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                                     [this](const boost::system::error_code& ec) {
                                       if (!ec) run_event_loop_jobs();
                                     });
}

void Runtime::run_event_loop_jobs() {
  LoopJobs& q = queues_->loop_jobs;
  std::deque<std::function<void()>> jobs;
  do {
    {
      std::lock_guard lock(q.mutex);
      jobs.swap(q.jobs);
      q.wake_sent = false;
    }
    run_loop_jobs(jobs);
  } while (job_posted_soon(q));
  // The wake is read once the jobs ran, so an answer never waits for the read. A job
  // handed over since the swap may have had its wake read here: it gets a new one.
  std::uint64_t count = 0;
  while (::read(q.fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard lock(q.mutex);
    if (!q.jobs.empty()) {
      q.wake_sent = true;
      send_wake(q.fd);
    }
  }
  await_event_loop_jobs();
}

void Runtime::run_loop_jobs(std::deque<std::function<void()>>& jobs) {
  LoopJobs& q = queues_->loop_jobs;
  while (!jobs.empty()) {
    std::function<void()> job = std::move(jobs.front());
    jobs.pop_front();
    try {
      job();
    } catch (...) {
      // As a handler's exception leaves run(): the jobs after it keep their turn.
      {
        std::lock_guard lock(q.mutex);
        q.jobs.insert(q.jobs.begin(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        if (!q.jobs.empty()) {
          q.wake_sent = true;
          send_wake(q.fd);
        }
      }
      await_event_loop_jobs();
      throw;
    }
  }
}

void Runtime::post_to_shell_queue(Job job) {
  if (queues_) boost::asio::post(queues_->shell_queue, std::move(job));
}
void Runtime::post_async(Job job) {
  if (queues_) boost::asio::post(queues_->async_pool, std::move(job));
}
void Runtime::post_blocking(Job job) {
  if (queues_) boost::asio::post(queues_->blocking_pool, std::move(job));
}

void Runtime::post_async_after(std::chrono::milliseconds delay, Job job) {
  // The wait's handler owns the timer; a stopped pool drops both.
  if (!queues_) return;
  auto timer = std::make_shared<boost::asio::steady_timer>(queues_->async_pool, delay);
  timer->async_wait([timer, job = std::move(job)](const boost::system::error_code& ec) {
    if (!ec) job();
  });
}

void Runtime::stop_shell_queue() {
  if (!queues_) return;
  queues_->shell_queue.stop();
  queues_->shell_queue.join();
}

void Runtime::on_exit_signals(std::function<void(int)> on_signal) {
  auto& signals = queues_->exit_signals.emplace(queues_->event_loop, SIGTERM, SIGINT);
  signals.async_wait([on_signal = std::move(on_signal)](const boost::system::error_code& ec, int signal) {
    if (!ec) on_signal(signal);
  });
}

int Runtime::run_event_loop() {
  // The synchronous commands wait on this thread's wake-up.
  prefer_quick_wakeups();
  queues_->event_loop.run();
  const int code = queues_->exit_code.load();
  return code < 0 ? 0 : code;
}

void Runtime::request_exit(int code) {
  if (!queues_) return;
  queues_->exit_code.store(code);
  queues_->event_loop.stop();
}

std::optional<int> Runtime::exit_code() const {
  if (!queues_) return std::nullopt;
  const int code = queues_->exit_code.load();
  if (code < 0) return std::nullopt;
  return code;
}

}  // namespace vantelor
