#pragma once
// The recorder's FFmpeg error-output drain: one thread ("ffmpeg-stderr") reads the
// child's standard error for the child's whole life, so FFmpeg never blocks on a
// full pipe, logs every line, and keeps the last lines for the recorder's messages.
//
// The export jobs' reader (collector, progress, path check) is in ffmpeg_job.h.
#include "ffmpeg/ffmpeg_job.h"
#include "process/child_process.h"
#include "base/outcome.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace vantelor {

constexpr std::size_t kDrainMaxLines = 40;
constexpr std::size_t kDrainMaxLineBytes = 1000;
constexpr std::size_t kTailMaxBytes = 4000;

// Shared by the drain thread and the handle; freed when both have let go. The two
// locks are never held together.
struct StderrDrainState {
  mutable std::mutex lines_mutex;
  std::deque<std::string> lines;  // guarded by lines_mutex; oldest first, at most 40

  // Set once FFmpeg reports that it could not write its output (a full disk);
  // FFmpeg may keep reading frames for a while after that.
  std::atomic<bool> write_failed{false};

  mutable std::mutex finished_mutex;
  mutable std::condition_variable finished_cv;
  bool finished = false;  // guarded by finished_mutex; set once when the thread ends
};

// The recorder's handle on one drain. Copies share the same state.
class StderrDrain {
 public:
  explicit StderrDrain(std::shared_ptr<StderrDrainState> state) : state_(std::move(state)) {}

  // The kept lines, oldest first.
  std::deque<std::string> lines() const;
  // Waits up to `limit` for the drain thread to end; true when it has ended.
  bool wait_finished(std::chrono::milliseconds limit) const;
  // FFmpeg said a write of its output failed.
  bool write_failed() const { return state_->write_failed.load(); }

 private:
  std::shared_ptr<StderrDrainState> state_;
};

// Starts the detached drain thread, which owns the pipe from now on and ends at the
// end of the stream. Fails only when the thread can't be created.
Outcome<StderrDrain> spawn_stderr_drain(UniqueFd pipe);

// The last lines for an error message; waits up to 2 s for the drain to end first.
// "(FFmpeg output unavailable)" without a drain, "(no FFmpeg output captured)"
// when FFmpeg wrote nothing.
std::string format_ffmpeg_tail(const StderrDrain* drain);

// The drain's internals, exposed for tests: the read loop (calls `on_line` with each
// stored line) and the per-line step (log, then keep the last 40).
void read_stderr_lines(int fd, const std::function<void(std::string)>& on_line);
void handle_stderr_line(StderrDrainState& state, std::string line);
// Whether a drain line is logged at Error level.
bool is_error_line(std::string_view line);
// Whether a drain line reports that FFmpeg could not write its output.
bool is_write_failure_line(std::string_view line);

}  // namespace vantelor
