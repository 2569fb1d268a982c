#include "platform/platform.h"

#include "platform/capture/synthetic.h"
#include "config/app_paths.h"
#include "base/logger.h"
#include "platform/shell/gpu_path.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace vantelor {

namespace {

// The variable's backend among its accepted names; an empty value keeps the default.
template <class Kind, std::size_t N>
Status read_backend(const char* variable, const std::array<std::pair<const char*, Kind>, N>& names, Kind& out) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return done();
  std::string accepted;
  for (const auto& [name, kind] : names) {
    if (std::string_view(value) == name) {
      out = kind;
      return done();
    }
    accepted += std::string(accepted.empty() ? "" : " or ") + name;
  }
  return fail(std::string(variable) + " must be " + accepted + ", not \"" + value + "\"");
}

}  // namespace

Outcome<PlatformChoice> choose_platform() {
  const char* display = std::getenv("DISPLAY");
  const bool has_display = display && *display;
  PlatformChoice choice;
  choice.platform = has_display ? PlatformKind::X11 : PlatformKind::Synthetic;
  choice.shell = has_display ? ShellKind::Chromium : ShellKind::Headless;
  constexpr std::array<std::pair<const char*, PlatformKind>, 2> platforms{
      {{"x11", PlatformKind::X11}, {"synthetic", PlatformKind::Synthetic}}};
  constexpr std::array<std::pair<const char*, ShellKind>, 2> shells{
      {{"chromium", ShellKind::Chromium}, {"headless", ShellKind::Headless}}};
  if (auto s = read_backend("VANTELOR_PLATFORM", platforms, choice.platform); !s) return fail(s.error());
  if (auto s = read_backend("VANTELOR_SHELL", shells, choice.shell); !s) return fail(s.error());
  return choice;
}

Platform make_platform(const PlatformChoice& choice) {
  Platform p;
  p.choice = choice;
  p.system = choice.platform == PlatformKind::X11 ? make_x11_system_backend() : make_synthetic_system_backend();
  p.capture = choice.platform == PlatformKind::X11 ? make_x11_capture_backend() : make_synthetic_capture_backend();
  p.input = choice.platform == PlatformKind::X11 ? make_x11_input_backend() : make_synthetic_input_backend();
  if (choice.shell == ShellKind::Chromium) {
    ChromiumShellOptions options;
    if (const char* exe = std::getenv("VANTELOR_CHROMIUM")) options.executable = exe;
    options.profile_dir = app_paths().browser_profile_dir().string();
    options.running_as_root = geteuid() == 0;
    const GpuSetting gpu = gpu_setting(std::getenv("VANTELOR_GPU"));
    if (!gpu.error.empty()) LOG_WARN("[SHELL] {}; the browser's report decides", gpu.error);
    options.gpu_forced = gpu.forced;
    p.shell = make_chromium_shell_backend(options);
  } else {
    p.shell = make_headless_shell_backend();
  }
  p.audio = choice.platform == PlatformKind::X11 ? make_pulse_audio_backend() : make_default_synthetic_audio_backend();
  // Tests name a file that records what would be opened instead of opening it.
  const char* record = std::getenv("VANTELOR_OPENER_RECORD");
  if (record && *record) p.opener_record_file = std::string(record);
  return p;
}

const char* platform_name() { return "linux"; }

}  // namespace vantelor
