#pragma once
// The sample rate and channels an export's mix keeps: those of the voices. The
// music, the outro and the clicks are brought to them, whatever they were made
// as; left to itself, FFmpeg's mixer may settle on a mono or 44.1 kHz track
// and turn stereo voices into it. Pure text.
#include <optional>
#include <string>

namespace vantelor {

struct TrackFormat {
  int sample_rate = 0;
  int channels = 0;
  bool operator==(const TrackFormat&) const = default;
};

// The format of a mix of these voices: the highest rate and the most channels.
std::optional<TrackFormat> voice_mix_format(const std::optional<TrackFormat>& a, const std::optional<TrackFormat>& b);

// ",aformat=sample_rates=48000:channel_layouts=stereo" to end a music, outro or
// click chain with; empty when no voice format is known.
std::string to_voice_format(const std::optional<TrackFormat>& voices);

}  // namespace vantelor
