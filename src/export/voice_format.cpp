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

std::string voice_into_mix(const std::optional<TrackFormat>& voice, const std::optional<TrackFormat>& mix) {
  const std::string target = to_voice_format(mix);
  if (target.empty()) return "";
  const std::string pan = voice && voice->channels == 1 && mix->channels == 2 ? "pan=stereo|c0=c0|c1=c0," : "";
  // to_voice_format's text starts with the comma that joins it to a chain.
  return pan + target.substr(1);
}

}  // namespace vantelor
