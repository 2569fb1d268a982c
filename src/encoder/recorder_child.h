#pragma once
// The recorder's FFmpeg child: argument vector, standard input a pipe raised to
// 1 MiB (close-on-exec, so a later child never holds it open), standard output to
// the null device, error output drained into a tail of its last lines.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace vantelor {

// The last 40 lines of FFmpeg's error output, filled by a drain thread.
class StderrTail {
 public:
  void add_line(std::string line);
  void mark_ended();
  // Waits up to `wait` for the drain to reach the end, then the kept lines.
  std::string format(std::chrono::milliseconds wait = std::chrono::seconds(2));

 private:
  std::mutex mutex_;
  std::condition_variable ended_cv_;
  std::deque<std::string> lines_;  // guarded by mutex_
  bool ended_ = false;             // guarded by mutex_
};

struct ChildExit {
  bool exited = false;  // false: killed by a signal
  int code = 0;         // exit code or signal number
  std::string text() const;  // "exit code: 1", "signal: 9"
};

class EncoderChild {
 public:
  // The OS error text when it cannot be started.
  static std::variant<std::unique_ptr<EncoderChild>, std::string> spawn(const std::vector<std::string>& argv);
  ~EncoderChild();  // kills and reaps a child still running; joins the drain
  EncoderChild(const EncoderChild&) = delete;
  EncoderChild& operator=(const EncoderChild&) = delete;

  pid_t pid() const { return pid_; }
  // The write end of standard input; -1 once taken.
  int take_stdin();
  std::shared_ptr<StderrTail> stderr_tail() const { return tail_; }

  // Non-blocking: the exit once the child has ended; an error text when the question fails.
  std::variant<std::optional<ChildExit>, std::string> try_wait();
  // Read + write bytes of the process (procfs rchar + wchar); 0 when unreadable.
  std::uint64_t io_bytes() const;
  // SIGKILL, then reap.
  void kill_and_wait();

 private:
  EncoderChild() = default;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  std::optional<ChildExit> exit_;
  std::shared_ptr<StderrTail> tail_ = std::make_shared<StderrTail>();
  std::thread drain_;
};

}  // namespace vantelor
