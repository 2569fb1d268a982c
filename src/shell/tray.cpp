#include "shell/tray.h"
#include "base/breadcrumbs.h"

#include "app/app.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "platform/platform.h"
#include "shell/app_windows.h"
#include "shell/shell_state.h"
#include "shell/window_events.h"
#include "base/logger.h"
#include "platform/shell/tray_pixmap.h"

#include <utility>

namespace vantelor {
namespace {

struct LanguageRow {
  const char* code;
  TrayLabels labels;
};

constexpr TrayLabels kEnglish{"Open Vantelor", "Library", "Settings", "Quit Vantelor"};

constexpr LanguageRow kRows[] = {
    {"zh", {"打开 Vantelor", "媒体库", "设置", "退出 Vantelor"}},
    {"zh-TW", {"開啟 Vantelor", "媒體庫", "設定", "結束 Vantelor"}},
    {"ko", {"Vantelor 열기", "라이브러리", "설정", "Vantelor 종료"}},
    {"ja", {"Vantelorを開く", "ライブラリ", "設定", "Vantelorを終了"}},
    {"es", {"Abrir Vantelor", "Videos", "Ajustes", "Salir de Vantelor"}},
    {"pt", {"Abrir Vantelor", "Vídeos", "Configurações", "Sair do Vantelor"}},
    {"de", {"Vantelor öffnen", "Videos", "Einstellungen", "Vantelor beenden"}},
    {"fr", {"Ouvrir Vantelor", "Vidéos", "Paramètres", "Quitter Vantelor"}},
    {"ru", {"Открыть Vantelor", "Видео", "Настройки", "Выйти из Vantelor"}},
    {"it", {"Apri Vantelor", "Video", "Impostazioni", "Esci da Vantelor"}},
    {"tr", {"Vantelor'ı Aç", "Videolar", "Ayarlar", "Vantelor'dan Çık"}},
    {"vi", {"Mở Vantelor", "Video", "Cài đặt", "Thoát Vantelor"}},
    {"th", {"เปิด Vantelor", "คลัง", "ตั้งค่า", "ออกจาก Vantelor"}},
};

void run_async(App& app, std::function<void()> job) { app.runtime.post_async(std::move(job)); }

Outcome<Json> call_command(App& app, const std::string& name, Json args) {
  if (!app.shell->call_command) return fail("Command " + name + " not found");
  return app.shell->call_command(name, std::move(args));
}

void open_library_from_tray(App& app) {
  auto answer = call_command(app, "show_library_window", Json{{"title", "Library"}});
  if (!answer) {
    LOG_ERROR("Failed to show library window from tray: {}", answer.error());
    send_crash_message("Failed to show library window: " + answer.error());
  }
}

void open_settings_from_tray(App& app) {
  auto answer = call_command(app, "show_settings_window", Json{{"title", "Settings"}});
  if (!answer) {
    LOG_ERROR("Failed to show settings window from tray: {}", answer.error());
    send_crash_message("Failed to show settings window: " + answer.error());
  }
}

}  // namespace

TrayLabels tray_labels(const std::string& code) {
  if (code == "zh-TW") return kRows[1].labels;
  if (code.size() != 2) return kEnglish;
  for (const auto& row : kRows) {
    if (code == row.code) return row.labels;
  }
  return kEnglish;
}

std::vector<TrayMenuItem> tray_menu(const TrayLabels& l) {
  return {{"open_app", l.open, false},
          {"library", l.library, false},
          {"settings", l.settings, false},
          {"", "", true},
          {"quit", l.quit, false}};
}

Status build_tray(App& app) {
  {
    std::lock_guard lock(app.shell->tray_handle_mutex);
    if (app.shell->tray_built) return done();  // one tray per run
  }
  LOG_INFO("Creating system tray...");
  {
    std::lock_guard lock(app.shell->tray_language_mutex);
    app.shell->tray_language = "en";
  }
  const auto menu = tray_menu(tray_labels("en"));
  LOG_INFO("Loading tray icon...");
  const auto icon = decode_tray_pixmap(tray_icon_png());
  if (!icon) return fail("Failed to load tray icon from icons/32x32.png");
  LOG_INFO("Tray icon loaded: {}x{}", icon->width, icon->height);
  // Listened for before the desktop can see the item, so a page that relabels it
  // the moment it shows is not missed.
  listen_for_tray_language(app);
  {
    std::lock_guard lock(app.shell->tray_handle_mutex);
    if (app.shell->tray_built) return done();
    if (auto e = app.platform.shell->create_tray({tray_icon_png(), "Vantelor", menu}); !e) return e;
    app.shell->tray_built = true;
  }
  LOG_INFO("System tray icon built and registered successfully");
  // A language announced before the tray existed (main's page loads first, the
  // terms page may have changed it) is the one the menu shows.
  std::optional<std::string> announced;
  {
    std::lock_guard lock(app.shell->tray_language_mutex);
    announced = app.shell->page_language;
  }
  if (announced) update_tray_language(app, *announced);
  return done();
}

void listen_for_tray_language(App& app) {
  std::lock_guard lock(app.shell->tray_handle_mutex);
  if (std::exchange(app.shell->tray_listening, true)) return;
  app.events.listen("language-changed",
                    [&app](const Json& payload, const std::string&) { on_tray_language_changed(app, payload); });
}

void on_tray_language_changed(App& app, const Json& payload) {
  Json value = payload;
  // A page may send the payload as JSON text.
  if (payload.is_string()) value = Json::parse(payload.get<std::string>(), nullptr, false);
  if (!value.is_object()) return;
  auto it = value.find("language");
  if (it == value.end() || !it->is_string()) return;
  const std::string code = it->get<std::string>();
  LOG_INFO("Tray received language change: {}", code);
  {
    std::lock_guard lock(app.shell->tray_language_mutex);
    app.shell->page_language = code;
  }
  {
    // Not built yet: build_tray takes the code up.
    std::lock_guard lock(app.shell->tray_handle_mutex);
    if (!app.shell->tray_built) return;
  }
  update_tray_language(app, code);
}

void update_tray_language(App& app, const std::string& code) {
  {
    std::lock_guard lock(app.shell->tray_language_mutex);
    if (app.shell->tray_language == code) return;
  }
  LOG_INFO("Updating tray menu to language: {}", code);
  const auto menu = tray_menu(tray_labels(code));
  {
    std::lock_guard lock(app.shell->tray_handle_mutex);
    if (!app.shell->tray_built) {
      LOG_WARN("Tray icon not found in app state");
      return;
    }
    if (auto e = app.platform.shell->set_tray_menu(menu); !e) {
      LOG_ERROR("Failed to set tray menu: {}", e.error());
      return;
    }
  }
  // Stored only once the menu shows it, so a failed relabel is tried again.
  {
    std::lock_guard lock(app.shell->tray_language_mutex);
    app.shell->tray_language = code;
  }
  LOG_INFO("Tray menu updated successfully to {}", code);
}

void on_tray_menu_event(App& app, const std::string& id) {
  if (id == "open_app") {
    LOG_INFO("Tray: Open Vantelor clicked");
    (void)show_or_recreate_main_window(app);
  } else if (id == "library") {
    LOG_INFO("Tray: Library clicked");
    run_async(app, [&app] { open_library_from_tray(app); });
  } else if (id == "settings") {
    LOG_INFO("Tray: Settings clicked");
    run_async(app, [&app] { open_settings_from_tray(app); });
  } else if (id == "quit") {
    LOG_INFO("Tray: Quit clicked");
    request_exit(app, 0);
  }
}

void on_tray_icon_event(App& app, TrayIconEvent event) {
  if (event == TrayIconEvent::DoubleClick) {
    LOG_INFO("Tray: Double-click detected");
  } else if (event == TrayIconEvent::Activate) {
    // The desktop's tray gives its primary action instead of clicks: the way back.
    LOG_INFO("Tray: Activated by the desktop");
  } else {
    return;
  }
  (void)show_or_recreate_main_window(app);
}

void on_tray_host_changed(App&, const std::optional<std::string>& missing) {
  if (missing) {
    LOG_WARN("[TRAY] No tray on this desktop ({}): closing the main window quits", *missing);
  } else {
    LOG_INFO("[TRAY] The desktop's tray shows the icon");
  }
}

std::optional<std::string> tray_missing(App& app) { return app.platform.shell->tray().missing_host; }

std::optional<std::string> show_or_recreate_main_window(App& app) {
  if (!terms_agreed(app)) {
    // Without an agreement the way in is the terms window, never the main window.
    ShellWindowPtr terms = find_window(app, "terms");
    if (!terms) {
      WindowOutcome out = create_terms_window(app);
      if (!out.window) {
        LOG_ERROR("Failed to create terms window: {}", out.error);
        return std::nullopt;
      }
      terms = out.window;
    }
    (void)terms->show();
    (void)terms->set_focus();
    return std::string("terms");
  }
  ShellWindowPtr main = find_window(app, "main");
  if (!main) {
    LOG_INFO("Main window not found; recreating it");
    WindowOutcome out = create_main_window(app);
    if (!out.window) {
      LOG_ERROR("Failed to recreate main window from tray: {}", out.error);
      send_crash_message("Failed to recreate main window: " + out.error);
      return std::nullopt;
    }
    main = out.window;
  }
  (void)main->show();
  (void)main->set_focus();
  return std::string("main");
}

}  // namespace vantelor
