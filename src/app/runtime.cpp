#include "app/runtime.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

namespace vantelor {

namespace {
unsigned worker_count() { return std::max(4u, std::thread::hardware_concurrency()); }
}  // namespace

// Members end in reverse order: the signal set before the loop it waits on.
struct Runtime::Queues {
  boost::asio::io_context event_loop;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> keep_alive{
      boost::asio::make_work_guard(event_loop)};
  boost::asio::thread_pool async_pool{worker_count()};
  boost::asio::thread_pool blocking_pool{std::max(8u, 2 * worker_count())};
  boost::asio::thread_pool shell_queue{1};
  std::optional<boost::asio::signal_set> exit_signals;  // set once, from the main thread
  std::atomic<int> exit_code{-1};
};

Runtime::Runtime() : queues_(std::make_unique<Queues>()) {}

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
  if (queues_) boost::asio::post(queues_->event_loop, std::move(job));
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
