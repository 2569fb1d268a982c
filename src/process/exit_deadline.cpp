#include "process/exit_deadline.h"

#include "process/child_process.h"
#include "process/self_exec.h"

#include <unistd.h>

namespace vantelor {

// A child asked to end gets this long before it is killed: FFmpeg closes its file
// in well under it.
constexpr std::chrono::milliseconds kChildGrace{200};

ExitDeadline::ExitDeadline(std::chrono::milliseconds after, int code, std::function<void()> before_ending,
                           std::function<void()> last_words)
    : thread_([this, after, code, before_ending = std::move(before_ending), last_words = std::move(last_words)] {
        std::unique_lock lock(mutex_);
        if (called_off_cv_.wait_for(lock, after, [this] { return called_off_; })) return;
        lock.unlock();
        if (before_ending) before_ending();
        // A thread still finishing (a capture's last copy) must not start a child the
        // ending below would miss.
        close_child_spawning();
        end_child_processes(kChildGrace);
        if (last_words) last_words();
        // The threads still running hold what they hold; none of it may delay the end.
        ::_exit(code);
      }) {}

ExitDeadline::~ExitDeadline() {
  {
    std::lock_guard lock(mutex_);
    called_off_ = true;
  }
  called_off_cv_.notify_all();
  thread_.join();
}

}  // namespace vantelor
