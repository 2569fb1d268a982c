#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_recording_control_commands(CommandTable& t) {
  using K = CommandKind;
  using O = std::optional<std::string>;
  add_pending<std::string, std::optional<std::int32_t>, std::optional<std::uint32_t>, std::optional<Isize>, O,
              std::optional<CaptureArea>, O, O, std::optional<bool>>(
      t, "open_recording_control", K::AsyncPool,
      {"captureMode", "targetMonitor", "targetMonitorId", "targetWindowHwnd", "targetWindowTitle", "captureArea",
       "micDevice", "cameraDevice", "systemAudioEnabled"});
  add_pending<>(t, "resize_recording_control_for_error", K::Async);
  add_pending<std::string, bool>(t, "set_window_capture_exclusion", K::Sync, {"windowLabel", "exclude"});
  add_pending<bool>(t, "toggle_recording_control_blur", K::Sync, {"enable"});
}

}  // namespace vantelor
