#include "audio/audio_devices.h"

#include "base/logger.h"

namespace vantelor {

Outcome<std::vector<AudioDevice>> list_audio_devices(AudioBackend& backend) {
  LOG_INFO("Listing audio devices via PulseAudio sources and monitors");
  auto listed = backend.list_sources();
  if (!listed) return fail("Failed to list sound server sources: " + listed.error());
  AudioServerDefaults defaults;
  if (const auto asked = backend.defaults()) defaults = *asked;
  std::string default_monitor;
  if (!defaults.default_sink.empty()) {
    if (const auto sink = backend.sink_info(defaults.default_sink)) default_monitor = sink->monitor_source;
  }
  std::vector<AudioDevice> inputs, outputs;
  std::size_t mics = 0;
  for (const auto& src : *listed) {
    if (src.description.empty()) continue;  // nothing a user could pick or a recorder match
    AudioDevice d;
    d.id = "audio=" + src.description;
    d.name = src.description;
    d.device_type = src.is_monitor ? "output" : "input";
    d.is_default = src.is_monitor ? src.name == default_monitor : src.name == defaults.default_source;
    LOG_INFO("Found audio device: {} (type: {})", d.name, d.device_type);
    (src.is_monitor ? outputs : inputs).push_back(std::move(d));
  }
  mics = inputs.size();
  const std::size_t system = outputs.size();
  inputs.insert(inputs.end(), outputs.begin(), outputs.end());
  LOG_INFO("Found {} total audio devices ({} microphones, {} system audio)", inputs.size(), mics, system);
  return inputs;
}

}  // namespace vantelor
