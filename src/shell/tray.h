#pragma once
// The tray icon and its menu: the way back into a process whose windows are all
// closed. The menu is labelled in the interface language, which pages announce
// with "language-changed".
#include "base/json.h"
#include "platform/shell/shell_backend.h"

#include <optional>
#include <string>

namespace vantelor {

struct App;

struct TrayLabels {
  const char* open;
  const char* library;
  const char* settings;
  const char* quit;
};

TrayLabels tray_labels(const std::string& code);
std::vector<TrayMenuItem> tray_menu(const TrayLabels& labels);
const std::string& tray_icon_png();

// Once per run; the error text when the tray cannot be built.
Status build_tray(App& app);
// Hears "language-changed" from now on, for the tray built later; build_tray
// does it too. Once per run however often it is called.
void listen_for_tray_language(App& app);
void update_tray_language(App& app, const std::string& code);
void on_tray_language_changed(App& app, const Json& payload);
void on_tray_menu_event(App& app, const std::string& id);
void on_tray_icon_event(App& app, TrayIconEvent event);
// The shell's tray began or stopped being shown by the desktop.
void on_tray_host_changed(App& app, const std::optional<std::string>& missing);
// Why the desktop shows no tray, so a hidden application could not be reached
// again; nothing while it does.
std::optional<std::string> tray_missing(App& app);

// Shows and focuses "main", building it first when it is gone. While the terms are
// not agreed, it brings the terms window forward instead. Answers the label of the
// window it focused, nothing when none could be built.
std::optional<std::string> show_or_recreate_main_window(App& app);

}  // namespace vantelor
