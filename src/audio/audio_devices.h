#pragma once
// The audio device list of the main window: the sound server's sources. Ordinary
// sources are "input" devices (microphones); monitors of playback devices are
// "output" devices. Names are the descriptions the microphone recorder matches.
#include "platform/audio/audio_backend.h"

#include <string>
#include <variant>
#include <vector>

namespace vantelor {

struct AudioDevice {
  std::string id;    // "audio=" + name
  std::string name;  // the source's description
  bool is_default = false;  // the server's default source; for outputs, the default sink's monitor
  std::string device_type;  // "input" or "output"
};

// Inputs first, then outputs, each in the server's order; the error text of the
// listing otherwise.
Outcome<std::vector<AudioDevice>> list_audio_devices(AudioBackend& backend);

}  // namespace vantelor
