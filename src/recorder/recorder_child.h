#pragma once
// The recorder's FFmpeg child over the shared process layer: standard input a
// pipe raised to 1 MiB, standard output to the null device, error output drained
// into the tail the failure texts carry. Adds what the stall watchdog needs.
#include "base/outcome.h"
#include "base/unique_fd.h"
#include "ffmpeg/ffmpeg_stderr.h"
#include "process/child_process.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

class EncoderChild {
 public:
  // The OS error text when it cannot be started.
  static Outcome<std::unique_ptr<EncoderChild>> spawn(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args);

  // The write end of standard input (close-on-exec); invalid once taken.
  UniqueFd take_stdin();
  // Nothing when the drain thread could not be started.
  const StderrDrain* stderr_drain() const { return drain_ ? &*drain_ : nullptr; }

  // The exit once the child has ended, waiting at most `limit` (woken by the exit
  // itself, not by polling); nothing while it runs; an error text when the
  // question fails.
  Outcome<std::optional<ExitInfo>> wait_for(std::chrono::milliseconds limit);
  bool has_exited() { return child_.exit_info() || child_.wait_for(std::chrono::milliseconds(0)); }
  // Read + write bytes of the process (procfs rchar + wchar); 0 when unreadable.
  std::uint64_t io_bytes() const;
  // SIGKILL, then reap.
  void kill_and_wait();

 private:
  explicit EncoderChild(ChildProcess child) : child_(std::move(child)) {}
  ChildProcess child_;  // killed and reaped on destruction if still running
  std::optional<StderrDrain> drain_;
};

}  // namespace vantelor
