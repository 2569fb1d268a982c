#include "app/app.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "platform/platform.h"
#include "commands/commands.h"
#include "config/app_paths.h"
#include "pickers/monitor_still.h"
#include "pickers/picker_windows.h"
#include "session/session_dependencies.h"
#include "shell/app_windows.h"
#include "base/logger.h"

#include <chrono>
#include <thread>

namespace vantelor {
namespace {

// Linux stand-in for transparent pickers: each page draws a still of its monitor.
std::filesystem::path stills_folder() {
  return app_paths().picker_stills_dir().value_or(std::filesystem::temp_directory_path() / "vantelor-picker-stills");
}

// Main is hidden just before the stills are taken; the window manager takes it
// off the screen a moment later, and until then it would be in the still.
void wait_until_main_off_screen(App& app) {
  auto main = app.platform.shell->get_window("main");
  if (!main) return;
  const auto id = static_cast<std::int64_t>(main->snapshot().native_window);
  if (id == 0) return;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (app.platform.capture->window_visible(id) && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

PickerHost picker_host(App& app) {
  return PickerHost{
      *app.platform.shell,
      [&app](const std::string& page, const std::string& label) {
        return window_address(app, page.front() == '/' ? page : "/" + page, label);
      },
      [&app] { return app.platform.system->enumerate_monitors(); },
      [&app](const std::string& event, const Json& payload) { app.events.emit(event, payload); },
      [&app](const PickerMonitor& m) {
        wait_until_main_off_screen(app);
        const MonitorItem item{m.display_id, m.x, m.y, m.width, m.height};
        if (auto still = write_monitor_still(*app.platform.capture, item, monitor_still_path(stills_folder(), m.index));
            !still) {
          LOG_WARN("[PICKER] {}", still.error());
        }
      }};
}

CommandArguments picker_arguments() {
  return {argument<std::optional<std::string>>("micDevice"), argument<std::optional<std::string>>("cameraDevice"),
          argument<bool>("systemAudioEnabled")};
}

CommandBody open_command(PickerKind kind) {
  return [kind](CommandCall& call) {
    PickerParams params{call.arg<std::optional<std::string>>("micDevice"),
                        call.arg<std::optional<std::string>>("cameraDevice"),
                        call.arg<bool>("systemAudioEnabled")};
    App& app = call.app();
    // A user who opens a picker is about to record: the probes run while they pick.
    app.runtime.post_blocking([&app] { choose_encoder_ahead(app); });
    PickerHost host = picker_host(app);
    if (auto e = open_pickers(host, kind, params); !e) return CommandAnswer::error(e.error());
    return CommandAnswer::ok();
  };
}

CommandAnswer get_mouse_info(CommandCall& call) {
  auto pointer = call.app().platform.input->query_pointer();
  if (!pointer) {
    LOG_WARN("[WINDOW_OVERLAY] Failed to get cursor position");
    return CommandAnswer::ok(Json::array({0, 0}));
  }
  return CommandAnswer::ok(Json::array({pointer->x, pointer->y}));
}

CommandAnswer validate_window_hwnd(CommandCall& call) {
  const auto hwnd = call.arg<Isize>("hwnd").value;
  LOG_INFO("[HWND_VALIDATION] Checking HWND: {}", hwnd);
  // X ids are 29-bit; 0 and anything outside that range name no window.
  const bool valid = hwnd > 0 && hwnd <= 0x1fffffff && call.app().platform.capture->window_exists(hwnd);
  LOG_INFO("[HWND_VALIDATION] HWND {} validation result: {}", hwnd, valid);
  return CommandAnswer::ok(valid);
}

}  // namespace

void register_picker_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("open_window_picker", K::AsyncPool, picker_arguments(), open_command(PickerKind::Window));
  t.add("open_monitor_picker", K::AsyncPool, picker_arguments(), open_command(PickerKind::Monitor));
  t.add("open_area_selector", K::AsyncPool, picker_arguments(), open_command(PickerKind::Area));
  t.add("close_window_picker", K::Sync, [](CommandCall& call) {
    close_window_pickers(*call.app().platform.shell);
    return CommandAnswer::ok();
  });
  t.add("close_monitor_picker", K::Sync, [](CommandCall& call) {
    close_monitor_pickers(*call.app().platform.shell);
    return CommandAnswer::ok();
  });
  t.add("close_area_selector", K::Sync, [](CommandCall& call) {
    close_area_selectors(*call.app().platform.shell);
    return CommandAnswer::ok();
  });
  t.add("get_mouse_info", K::Sync, get_mouse_info);
  t.add("get_picker_still", K::Sync, {argument<std::uint32_t>("display")}, [](CommandCall& call) {
    const auto display = call.arg<std::uint32_t>("display");
    const auto path = monitor_still_path(stills_folder(), display);
    std::error_code ec;
    return CommandAnswer::ok(std::filesystem::exists(path, ec) ? Json(path.string()) : Json());
  });
  t.add("validate_window_hwnd", K::Sync, {argument<Isize>("hwnd")}, validate_window_hwnd);
}

}  // namespace vantelor
