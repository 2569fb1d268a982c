#include "recorder/recorder_child.h"

#include "base/logger.h"
#include "recorder/recording_priority.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace vantelor {

namespace {
void log_encoder_priority(pid_t pid) {
  const std::optional<int> nice = process_nice(pid);
  if (nice && *nice <= kRecorderNice) {
    LOG_INFO("[SimpleRecorder] FFmpeg runs at the recorder's raised priority (nice {})", *nice);
  } else {
    LOG_WARN("[SimpleRecorder] FFmpeg runs at the default priority (nice {}): the system did not allow a raise, "
             "so an export or a preview on the same cores can take frames from the capture",
             nice ? std::to_string(*nice) : std::string("unknown"));
  }
}
}  // namespace

Outcome<std::unique_ptr<EncoderChild>> EncoderChild::spawn(const std::filesystem::path& program,
                                                           const std::vector<std::string>& args) {
  Outcome<ChildProcess> spawned = ChildProcess::spawn(
      {.program = program,
       .args = args,
       .stdin_mode = StdinMode::Pipe,
       .capture_stdout = false,
       .capture_stderr = true,
       .nice = kRecorderNice,
       .private_files = true});
  if (!spawned) return fail(spawned.error());
  log_encoder_priority(spawned->pid());
  std::unique_ptr<EncoderChild> child(new EncoderChild(std::move(*spawned)));
  // Raw 1080p frames are 8 MB; the default 64 KiB pipe costs a quarter of the rate.
  child->child_.raise_stdin_pipe_size(1 << 20);
  Outcome<StderrDrain> drain = spawn_stderr_drain(child->child_.take_stderr());
  if (drain) {
    child->drain_ = *drain;
  } else {
    LOG_WARN("[SimpleRecorder] FFmpeg error output not drained: {}", drain.error());
  }
  return child;
}

UniqueFd EncoderChild::take_stdin() {
  // The process layer owns the descriptor; hand it over whole.
  if (child_.stdin_fd() < 0) return UniqueFd();
  UniqueFd fd(::fcntl(child_.stdin_fd(), F_DUPFD_CLOEXEC, 0));
  child_.close_stdin();
  return fd;
}

Outcome<std::optional<ExitInfo>> EncoderChild::wait_for(std::chrono::milliseconds limit) {
  if (auto info = child_.exit_info()) return info;
  if (child_.pid() <= 0) return fail("no child to wait for");
  return child_.wait_for(limit);
}

std::uint64_t EncoderChild::io_bytes() const {
  std::ifstream io("/proc/" + std::to_string(child_.pid()) + "/io");
  std::string key;
  std::uint64_t value = 0, total = 0;
  while (io >> key >> value) {
    if (key == "rchar:" || key == "wchar:") total += value;
  }
  return total;
}

void EncoderChild::kill_and_wait() {
  if (!child_.running()) return;
  child_.kill();
  child_.wait();
}

}  // namespace vantelor
