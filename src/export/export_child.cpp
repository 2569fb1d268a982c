#include "export/export_child.h"

#include <thread>

namespace vantelor {

Outcome<std::shared_ptr<ExportChild>> ExportChild::start(const std::string& program,
                                                         const std::vector<std::string>& args) {
  auto spawned = ChildProcess::spawn(
      {.program = program, .args = args, .stdin_mode = StdinMode::Pipe, .capture_stdout = false, .capture_stderr = true});
  if (!spawned) return fail(spawned.error());
  ChildProcess child = std::move(*spawned);
  child.raise_stdin_pipe_size();
  std::optional<StderrCollector> collector;
  if (auto c = spawn_stderr_collector(child.take_stderr())) collector.emplace(std::move(*c));
  return std::shared_ptr<ExportChild>(new ExportChild(std::move(child), std::move(collector)));
}

ExportChild::~ExportChild() {
  std::lock_guard lock(control_);
  child_.kill();
}

Status ExportChild::write(const void* data, std::size_t size) { return child_.write_stdin(data, size); }

void ExportChild::close_stdin() { child_.close_stdin(); }

void ExportChild::drain(const std::function<void(const ProgressSample&)>& on_stats) {
  std::lock_guard control(control_);
  if (!collector_) return;
  std::lock_guard lock(ring_mutex_);
  ring_.drain(collector_->channel(), on_stats);
}

ExitInfo ExportChild::wait_draining(const std::function<void(const ProgressSample&)>& on_stats) {
  for (;;) {
    if (auto exit = poll()) return *exit;
    drain(on_stats);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::optional<ExitInfo> ExportChild::poll() {
  std::lock_guard lock(control_);
  if (auto exit = child_.exit_info()) return exit;
  return child_.wait_for(std::chrono::milliseconds(0));
}

void ExportChild::kill_now() {
  std::lock_guard lock(control_);
  child_.kill();
  (void)child_.wait_for(std::chrono::milliseconds(2000));
}

std::string ExportChild::error_text() {
  std::lock_guard control(control_);
  if (!collector_) return "";
  // The collector ends at the end of FFmpeg's error output; its last lines are
  // usually the reason.
  collector_->join();
  std::lock_guard lock(ring_mutex_);
  ring_.drain(collector_->channel());
  return ring_.text();
}

}  // namespace vantelor
