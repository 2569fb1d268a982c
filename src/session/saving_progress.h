#pragma once
// The stop's "encoding" step while the writer hands FFmpeg the frames still
// queued at the stop: behind a slow encoder that takes seconds, and the bar
// should show it moving rather than sit at the step's start.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace vantelor {

// Between the step's start (10) and its end (50), never reaching the end: the
// end is reported once FFmpeg has finished the file. `expected` is every frame
// the video will hold, `written` those handed to FFmpeg so far.
int drain_progress_percent(std::uint64_t written, std::uint64_t expected);

// Looks at the written count every `look` while it lives and reports each rise
// of the step's progress with the whole stop's (half of it); nothing when
// `expected` is 0.
class DrainProgressWatch {
 public:
  using Written = std::function<std::uint64_t()>;
  using Report = std::function<void(int progress, int overall)>;
  static constexpr std::chrono::milliseconds kLook{250};

  DrainProgressWatch(std::uint64_t expected, Written written, Report report,
                     std::chrono::milliseconds look = kLook);
  DrainProgressWatch(const DrainProgressWatch&) = delete;
  DrainProgressWatch& operator=(const DrainProgressWatch&) = delete;
  // Returns once the watching thread has ended; no report follows.
  ~DrainProgressWatch();

 private:
  void watch();

  const std::uint64_t expected_;
  const Written written_;
  const Report report_;
  const std::chrono::milliseconds look_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace vantelor
