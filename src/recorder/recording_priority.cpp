#include "recorder/recording_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {

std::optional<int> process_nice(pid_t pid) {
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
  if (nice == -1 && errno != 0) return std::nullopt;
  return nice;
}

std::optional<int> raise_thread_for_recording() {
  // Linux keeps the nice value per thread: the thread's own id names it alone.
  const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(self), kRecorderNice);
  return process_nice(self);
}

}  // namespace vantelor
