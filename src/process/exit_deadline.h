#pragma once
// The way out when the system ends the program (a logout's SIGTERM, Ctrl+C): the
// orderly exit runs as for a quit, but the desktop will not wait for it. Should it
// not be over by the deadline (a capture still finishing, a thread stuck on a
// child), the last words are said, every child is ended and reaped, and the
// process exits with the code it was asked to.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vantelor {

class ExitDeadline {
 public:
  // On the deadline's own thread: `before_ending` runs first (to note what is still
  // going on), then the children are ended, then `last_words` runs.
  ExitDeadline(std::chrono::milliseconds after, int code, std::function<void()> before_ending,
               std::function<void()> last_words);
  // The orderly exit got there first: the deadline is called off.
  ~ExitDeadline();
  ExitDeadline(const ExitDeadline&) = delete;
  ExitDeadline& operator=(const ExitDeadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable called_off_cv_;
  bool called_off_ = false;  // guarded by mutex_
  std::thread thread_;       // last, so it starts once the rest is set
};

}  // namespace vantelor
