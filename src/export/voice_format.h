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

// The filters that bring one voice to the mix's format before the two voices
// are mixed ("" when nothing is known or nothing changes). Left to FFmpeg, the
// mixer takes the layout of whichever input it settles first and may fold a
// stereo system track into a mono microphone's layout. A mono voice in a
// stereo mix is copied to both sides at its own level, as a browser plays a
// mono track on two speakers; other layouts are converted by FFmpeg.
std::string voice_into_mix(const std::optional<TrackFormat>& voice, const std::optional<TrackFormat>& mix);

}  // namespace vantelor
