#include "audio/stream_loss.h"

#include "base/logger.h"

#include <algorithm>
#include <vector>

namespace vantelor {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(500);
constexpr std::uint64_t kSilenceChunkFrames = 4800;

double seconds_between(StreamLoss::Clock::time_point from, StreamLoss::Clock::time_point to) {
  return std::max(0.0, std::chrono::duration<double>(to - from).count());
}

}  // namespace

StreamLoss::StreamLoss(std::string tag, Clock::time_point recording_start, std::uint32_t rate,
                       std::uint16_t channels, Reopen reopen, std::shared_ptr<AudioLossReport> report)
    : tag_(std::move(tag)),
      recording_start_(recording_start),
      rate_(rate),
      channels_(channels),
      reopen_(std::move(reopen)),
      report_(std::move(report)) {}

void StreamLoss::set_note(std::string text) {
  if (!report_) return;
  std::lock_guard lock(report_->mutex);
  report_->note = std::move(text);
}

void StreamLoss::lose(Clock::time_point now, const std::string& reason, const WavWriter& wav) {
  if (lost()) return;
  const std::uint64_t frames_in_file = wav.data_bytes() / (std::uint64_t{channels_} * 2);
  const auto sound_end = recording_start_ + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(double(frames_in_file) / rate_));
  lost_since_ = std::min(now, sound_end);
  silence_frames_ = 0;
  next_try_ = now + kRetryInterval;
  lost_at_seconds_ = seconds_between(recording_start_, now);
  ++losses_;
  LOG_ERROR("{} The audio source was lost {:.1f}s into the recording ({}); recording silence until it returns",
            tag_, lost_at_seconds_, reason);
  set_note(fmt::format("lost {:.1f}s into the recording, silence from there on", lost_at_seconds_));
}

bool StreamLoss::pad(WavWriter& wav, Clock::time_point now) {
  const auto owed = static_cast<std::uint64_t>(seconds_between(*lost_since_, now) * rate_);
  static const std::vector<std::uint8_t> zeros(kSilenceChunkFrames * 2 * 8, 0);
  while (silence_frames_ < owed) {
    const std::uint64_t frames = std::min<std::uint64_t>(owed - silence_frames_, kSilenceChunkFrames);
    const std::size_t bytes = std::min<std::size_t>(frames * channels_ * 2, zeros.size());
    if (wav.append(std::span(zeros.data(), bytes)) != WavAppend::Ok) return false;
    silence_frames_ += bytes / (std::size_t{channels_} * 2);
  }
  return true;
}

std::unique_ptr<AudioCaptureStream> StreamLoss::keep_pace(WavWriter& wav, Clock::time_point now, bool& writable) {
  writable = pad(wav, now);
  if (!writable || now < next_try_) return nullptr;
  next_try_ = now + kRetryInterval;
  std::unique_ptr<AudioCaptureStream> stream = reopen_ ? reopen_() : nullptr;
  if (!stream) return nullptr;
  const double gap = seconds_between(*lost_since_, now);
  silent_seconds_ += gap;
  lost_since_.reset();
  LOG_INFO("{} The audio source is back after {:.1f}s of silence", tag_, gap);
  set_note(fmt::format("lost {} time(s), {:.1f}s of silence in all", losses_, silent_seconds_));
  return stream;
}

void StreamLoss::finish(Clock::time_point now) {
  if (!lost()) return;
  LOG_ERROR("{} The audio source did not return; the recording is silent from {:.1f}s to its end ({:.1f}s)", tag_,
            lost_at_seconds_, seconds_between(recording_start_, now));
}

}  // namespace vantelor
