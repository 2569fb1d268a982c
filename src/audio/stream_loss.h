#pragma once
// A capture stream can end in the middle of a recording: the sound server went
// away or the device was pulled. The recording then goes on in silence, so the
// WAV keeps pace with the video and the tracks stay aligned, while the stream is
// reopened every half second; if it returns, its sound follows the silence.
#include "audio/wav_writer.h"
#include "platform/audio/audio_backend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vantelor {

// What the recording thread tells its owner about a loss, for the stop's report.
struct AudioLossReport {
  mutable std::mutex mutex;
  std::string note;  // guarded by mutex; empty while nothing was lost
  std::string text() const {
    std::lock_guard lock(mutex);
    return note;
  }
};

class StreamLoss {
 public:
  using Clock = std::chrono::steady_clock;
  // A running stream again, or nothing while the source cannot return.
  using Reopen = std::function<std::unique_ptr<AudioCaptureStream>()>;

  StreamLoss(std::string tag, Clock::time_point recording_start, std::uint32_t rate, std::uint16_t channels,
             Reopen reopen, std::shared_ptr<AudioLossReport> report);

  bool lost() const { return lost_since_.has_value(); }
  // The silence starts where the file's sound ends, not when the loss was noticed:
  // what the stream had buffered but not yet handed over went down with it.
  void lose(Clock::time_point now, const std::string& reason, const WavWriter& wav);
  // While lost: appends the silence owed up to `now`, and tries the stream again
  // when a retry is due. The stream when it came back; false in `writable` once
  // the file takes no more.
  std::unique_ptr<AudioCaptureStream> keep_pace(WavWriter& wav, Clock::time_point now, bool& writable);
  // At the end of the recording, for the log.
  void finish(Clock::time_point now);

 private:
  bool pad(WavWriter& wav, Clock::time_point now);
  void set_note(std::string text);

  std::string tag_;
  Clock::time_point recording_start_;
  std::uint32_t rate_;
  std::uint16_t channels_;
  Reopen reopen_;
  std::shared_ptr<AudioLossReport> report_;
  std::optional<Clock::time_point> lost_since_;  // the end of the file's sound when lost
  std::uint64_t silence_frames_ = 0;  // written since lost_since_
  Clock::time_point next_try_{};
  double lost_at_seconds_ = 0;
  double silent_seconds_ = 0;  // over all losses that ended
  int losses_ = 0;
};

}  // namespace vantelor
