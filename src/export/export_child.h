#pragma once
// The FFmpeg child of one export session: its stdin pipe (the H.264 stream), its
// error output through the collector, and the ring of its last lines.
//
// Threads: one writer at a time (the session serialises writes and finalize);
// kill_now may come from any thread at any moment, so a writer stuck on a full
// pipe of a stalled FFmpeg is freed by the kill (its write fails with EPIPE).
#include "base/outcome.h"
#include "export/ffmpeg_line_ring.h"
#include "ffmpeg/ffmpeg_job.h"
#include "process/child_process.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

class ExportChild {
 public:
  // Starts FFmpeg with stdin a pipe (raised to 1 MiB), stdout discarded and stderr
  // handed to the collector. The failure is the system's reason.
  static Outcome<std::shared_ptr<ExportChild>> start(const std::string& program,
                                                     const std::vector<std::string>& args);
  ~ExportChild();

  // Writer side (serialised by the caller).
  Status write(const void* data, std::size_t size);
  void close_stdin();
  // Takes the waiting lines: statistics to `on_stats` (or dropped), the rest kept.
  void drain(const std::function<void(const ProgressSample&)>& on_stats = {});

  // Waits for the end, checking every 100 ms; the lines meanwhile go as drain's do.
  ExitInfo wait_draining(const std::function<void(const ProgressSample&)>& on_stats);

  // Any thread.
  std::optional<ExitInfo> poll();
  void kill_now();  // SIGKILL and reap; safe to repeat
  // After the child ended: joins the collector, then answers the kept lines.
  std::string error_text();

 private:
  ExportChild(ChildProcess child, std::optional<StderrCollector> collector)
      : child_(std::move(child)), collector_(std::move(collector)) {}

  std::mutex control_;  // guards the child's reaping and signals, and the collector
  ChildProcess child_;
  std::optional<StderrCollector> collector_;
  std::mutex ring_mutex_;
  FfmpegLineRing ring_;  // guarded by ring_mutex_
};

}  // namespace vantelor
