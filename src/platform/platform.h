#pragma once
// platform/: the seams to the operating system (capture, input, audio, shell,
// system) with their X11/PulseAudio/Chromium backends and the synthetic ones.
// The one place that reads VANTELOR_PLATFORM, VANTELOR_SHELL, VANTELOR_OPENER_RECORD and DISPLAY and
// builds the backends behind each seam. Nothing else reads those variables.
#include "platform/capture/capture_backend.h"
#include "platform/input/input_backend.h"
#include "platform/shell/shell_backend.h"
#include "platform/audio/audio_backend.h"
#include "platform/system/system_backend.h"

#include "base/outcome.h"

#include <memory>
#include <optional>
#include <string>

namespace vantelor {

enum class PlatformKind { X11, Synthetic };
enum class ShellKind { Chromium, Headless };

struct PlatformChoice {
  PlatformKind platform = PlatformKind::Synthetic;
  ShellKind shell = ShellKind::Headless;
};

// x11 / chromium when DISPLAY is set, else synthetic / headless; the two variables
// override. A name they do not accept is refused, with the names they do: a
// misspelt backend would otherwise run the other one without a word.
Outcome<PlatformChoice> choose_platform();

struct Platform {
  PlatformChoice choice;
  std::unique_ptr<SystemBackend> system;
  std::unique_ptr<CaptureBackend> capture;
  std::unique_ptr<InputBackend> input;
  std::unique_ptr<ShellBackend> shell;
  // Shared: audio threads that outlive a bounded stop keep their backend alive.
  std::shared_ptr<AudioBackend> audio;
  // Set in tests: open and reveal record what they would launch in this file.
  std::optional<std::string> opener_record_file;
};

Platform make_platform(const PlatformChoice& choice);

// "linux" here; the platform text of crash tags, the terms record and the terms ping.
const char* platform_name();

}  // namespace vantelor
