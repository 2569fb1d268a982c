#include "shell/window_events.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "captions/model_download.h"
#include "export/chunk_export.h"
#include "pickers/recording_control_window.h"
#include "session/recording_session.h"
#include "shell/app_windows.h"
#include "shell/shell_state.h"
#include "shell/tray.h"
#include "base/logger.h"


#include <chrono>
#include <mutex>

namespace vantelor {
namespace {

void track_main_window_close(App& app) {
  app.runtime.post_async([&app] {
    if (!app.shell->call_command) return;
    (void)app.shell->call_command(  // the outcome is ignored
        "track_analytics_event", Json{{"eventName", "click_button"},
                                      {"params", Json{{"screen_name", "main"}, {"element_id", "button_close_window"}}}});
  });
}

// Destroys the window object it was handed, never a later window that reused the
// label.
void destroy_window_later(App& app, ShellWindowPtr window) {
  app.runtime.post_async_after(std::chrono::seconds(5), [window] { (void)window->destroy(); });
}

// A capture must not run on without its bar, which is the only way to stop it:
// when the bar goes away (closed from the taskbar, or by the window manager),
// the capture is stopped and its data kept.
void stop_capture_without_bar(App& app) {
  app.runtime.post_async([&app] {
    {
      std::lock_guard lock(app.state.active_recording_mutex);
      if (!app.state.active_recording) return;
    }
    LOG_WARN("[RECORDING_CONTROL] The recording-control window is gone while a capture runs; stopping it");
    stop_active_recording_for_exit(app);
  });
}

}  // namespace

std::string debug_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += '"';
    for (char c : items[i]) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "]";
}

void on_window_event(App& app, const ShellWindowPtr& window, WindowEvent& event) {
  if (event.kind == WindowEventKind::Destroyed && window->label() == kRecordingControlLabel) {
    stop_capture_without_bar(app);
    return;
  }
  // However a window went (closed without asking, its browser gone), its exports
  // have nobody left to finish them.
  if (event.kind == WindowEventKind::Destroyed) cancel_window_exports(window->label());
  if (event.kind != WindowEventKind::CloseRequested) return;
  const std::string& label = window->label();
  LOG_INFO("[WINDOW_EVENT] CloseRequested for window: {}", label);
  // The page hears the request too; a page that listens then closes by itself.
  app.events.emit_to(label, "close-requested", Json{{"label", label}});
  if (label == "main") {
    event.prevent_close = true;
    track_main_window_close(app);
    if (tray_missing(app)) {
      // Hidden, it could never be reached again: nothing on this desktop leads back.
      LOG_INFO("Main window closed with no tray to reopen it; quitting");
      request_exit(app, 0);
      return;
    }
    (void)window->hide();
    LOG_INFO("Main window hidden (use tray to reopen or quit)");
  } else if (label == "terms" && !terms_agreed(app)) {
    // Closing the terms unanswered declines them: no main window or tray exists yet,
    // so nothing would lead back, and the process would run on unseen.
    LOG_INFO("Terms window closed without an agreement; quitting");
    request_exit(app, 0);
  } else if (label == "library" || label == "settings") {
    LOG_INFO("{} window closing, showing main window", label);
    show_main_if_present(app);
  } else if (label.rfind("editor", 0) == 0) {
    destroy_window_later(app, window);
    cancel_window_exports(label);  // nobody is left to finish them
    cancel_window_model_downloads(label);
    LOG_INFO("Editor window closing, showing main window");
    show_main_if_present(app);
  }
}

void on_run_event_exit_requested(App& app, std::optional<int> code) {
  if (!code) {
    LOG_INFO("[RunEvent] Window-triggered exit prevented; app stays in tray");
    return;
  }
  request_exit(app, *code);
}

void request_exit(App& app, int code) {
  std::call_once(app.shell->exit_once, [&app, code] {
    for (auto& hook : app.before_exit) {
      try {
        hook();
      } catch (const std::exception& e) {
        LOG_ERROR("[RunEvent] A before-exit step failed: {}", e.what());
      }
    }
    app.runtime.request_exit(code);
  });
}

void request_restart(App& app) {
  LOG_INFO("[RunEvent] Restart requested");
  app.shell->restart_after_exit = true;
  request_exit(app, 0);
}

void on_second_instance(App& app, const SecondLaunch& launch) {
  LOG_INFO("[SingleInstance] New instance attempted with args: {}", debug_list(launch.args));
  if (const auto focused = show_or_recreate_main_window(app)) {
    LOG_INFO("[SingleInstance] Focused {} window", *focused);
  }
}

ShellHost make_shell_host(App& app) {
  ShellHost host;
  host.post = [&runtime = app.runtime](std::function<void()> job) { runtime.post_to_shell_queue(std::move(job)); };
  host.on_window_event = [&app](const ShellWindowPtr& w, WindowEvent& e) { on_window_event(app, w, e); };
  host.on_last_window_gone = [&app] { on_run_event_exit_requested(app, std::nullopt); };
  host.on_tray_menu = [&app](const std::string& id) { on_tray_menu_event(app, id); };
  host.on_tray_icon = [&app](TrayIconEvent e) { on_tray_icon_event(app, e); };
  host.on_tray_host = [&app](std::optional<std::string> missing) { on_tray_host_changed(app, missing); };
  return host;
}

}  // namespace vantelor
