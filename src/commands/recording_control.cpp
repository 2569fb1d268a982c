#include "app/app.h"
#include "app/app_state.h"
#include "platform/platform.h"
#include "commands/commands.h"
#include "pickers/picker_windows.h"
#include "pickers/recording_control_window.h"
#include "session/active_recording.h"
#include "shell/app_windows.h"
#include "base/logger.h"

namespace vantelor {
namespace {

RecordingControlArgs bar_args(CommandCall& call) {
  RecordingControlArgs a;
  a.capture_mode = call.arg<std::string>("captureMode");
  a.target_monitor = call.arg<std::optional<std::int32_t>>("targetMonitor");
  a.target_monitor_id = call.arg<std::optional<std::uint32_t>>("targetMonitorId");
  if (auto h = call.arg<std::optional<Isize>>("targetWindowHwnd")) a.target_window_hwnd = h->value;
  a.target_window_title = call.arg<std::optional<std::string>>("targetWindowTitle");
  if (auto area = call.arg<std::optional<Json>>("captureArea"); area && !area->is_null()) a.capture_area = *area;
  a.mic_device = call.arg<std::optional<std::string>>("micDevice");
  a.camera_device = call.arg<std::optional<std::string>>("cameraDevice");
  a.system_audio_enabled = call.arg<std::optional<bool>>("systemAudioEnabled").value_or(false);
  return a;
}

CommandAnswer open_bar(CommandCall& call) {
  const RecordingControlArgs args = bar_args(call);
  App& app = call.app();
  RecordingControlHost host{
      *app.platform.shell,
      [&app](const std::string& url, const std::string& label) { return window_address(app, url, label); },
      [&app] { return app.platform.system->enumerate_monitors(); },
      [&app] {
        std::lock_guard lock(app.state.active_recording_mutex);
        return app.state.active_recording != nullptr;
      }};
  if (auto e = open_recording_control(host, args); !e) return CommandAnswer::error(e.error());
  return CommandAnswer::ok();
}

// Only the bar may change its own capture exclusion: no other page has a reason to.
CommandAnswer set_window_capture_exclusion(CommandCall& call) {
  const auto label = call.arg<std::string>("windowLabel");
  const auto exclude = call.arg<bool>("exclude");
  if (call.window_label() != kRecordingControlLabel) {
    return CommandAnswer::error("set_window_capture_exclusion is only available to the recording-control window");
  }
  LOG_INFO("[CAPTURE_EXCLUSION] Setting capture exclusion for window '{}': {}", label, exclude);
  auto window = find_window(call.app(), label);
  if (!window) return CommandAnswer::error("Window '" + label + "' not found");
  if (auto e = window->set_capture_excluded(exclude); !e) {
    return CommandAnswer::error("Failed to get HWND: " + e.error());
  }
  LOG_INFO("[CAPTURE_EXCLUSION] Window {} capture exclusion set to: {}",
           native_handle_text(window->snapshot().native_window), exclude);
  return CommandAnswer::ok();
}

}  // namespace

void register_recording_control_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("open_recording_control", K::AsyncPool,
        {argument<std::string>("captureMode"), argument<std::optional<std::int32_t>>("targetMonitor"),
         argument<std::optional<std::uint32_t>>("targetMonitorId"), argument<std::optional<Isize>>("targetWindowHwnd"),
         argument<std::optional<std::string>>("targetWindowTitle"), argument<std::optional<Json>>("captureArea"),
         argument<std::optional<std::string>>("micDevice"), argument<std::optional<std::string>>("cameraDevice"),
         argument<std::optional<bool>>("systemAudioEnabled")},
        open_bar);
  t.add("resize_recording_control_for_error", K::Async, [](CommandCall& call) {
    App& app = call.app();
    return CommandAnswer::from(
        resize_recording_control_for_error(*app.platform.shell, app.platform.system->enumerate_monitors()));
  });
  t.add("set_window_capture_exclusion", K::Sync, {argument<std::string>("windowLabel"), argument<bool>("exclude")},
        set_window_capture_exclusion);
  // Linux stand-in: no acrylic behind a browser window; the bar dims its own
  // backdrop, so the toggle has nothing to change and succeeds.
  t.add("toggle_recording_control_blur", K::Sync, {argument<bool>("enable")}, [](CommandCall& call) {
    const auto enable = call.arg<bool>("enable");
    if (!find_window(call.app(), kRecordingControlLabel)) {
      return CommandAnswer::error("Recording control window not found");
    }
    LOG_DEBUG("[RECORDING_CONTROL] acrylic {} requested; not available here", enable ? "on" : "off");
    return CommandAnswer::ok();
  });
}

}  // namespace vantelor
