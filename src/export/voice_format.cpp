#include "export/voice_format.h"

#include <algorithm>

namespace vantelor {

std::optional<TrackFormat> voice_mix_format(const std::optional<TrackFormat>& a, const std::optional<TrackFormat>& b) {
  if (!a || !b) return a ? a : b;
  return TrackFormat{std::max(a->sample_rate, b->sample_rate), std::max(a->channels, b->channels)};
}

std::string to_voice_format(const std::optional<TrackFormat>& voices) {
  if (!voices || voices->sample_rate <= 0 || voices->channels <= 0) return "";
  const std::string layout = voices->channels == 1   ? "mono"
                             : voices->channels == 2 ? "stereo"
                                                     : std::to_string(voices->channels) + "c";
  return ",aformat=sample_rates=" + std::to_string(voices->sample_rate) + ":channel_layouts=" + layout;
}

}  // namespace vantelor
