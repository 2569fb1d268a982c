#pragma once
// The shell's own open and save dialogs on a Linux desktop. Three routes, tried in
// this order: the desktop portal's file chooser on the session bus (what sandboxed
// and GNOME or KDE desktops answer with their own dialog), then a dialog program,
// kdialog on KDE and zenity (GTK) elsewhere. A desktop with none of them gets an
// answer that says what to install, never a silent cancel.
#include "platform/shell/shell_backend.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

enum class DialogProgram { Zenity, Kdialog };

// What this desktop offers for dialogs, as the environment says.
struct DialogDesktop {
  std::optional<std::string> bus_address;          // the session bus
  std::optional<std::filesystem::path> zenity;     // on the PATH
  std::optional<std::filesystem::path> kdialog;
  bool kde = false;                                // XDG_CURRENT_DESKTOP names KDE
  bool graphical = false;                          // DISPLAY or WAYLAND_DISPLAY is set

  static DialogDesktop from_environment();
};

// The dialog program this desktop should use; nothing when it has none.
std::optional<DialogProgram> dialog_program_for(const DialogDesktop& desktop);

// The answer for a desktop without any route: what to install there.
std::string no_dialog_text(const DialogDesktop& desktop);
inline constexpr const char* kNoFileDialog = "No file dialog is available on this desktop";

// Where a dialog opens: its folder (may be empty: the program's own choice) and,
// for a save dialog, the name offered.
struct DialogStart {
  std::filesystem::path folder;
  std::string name;
};
DialogStart dialog_start(const DialogOptions& options, const std::filesystem::path& last_folder);

// The filter patterns of one filter: each extension in lower and upper case, since
// the dialogs match patterns case-sensitively ("*.mp4", "*.MP4").
std::vector<std::string> filter_patterns(const DialogFilter& filter);

// The arguments of each dialog program (without the program's name).
std::vector<std::string> zenity_arguments(const DialogOptions& options, const DialogStart& start);
std::vector<std::string> kdialog_arguments(const DialogOptions& options, const DialogStart& start);

// Runs a dialog program to its end: exit 0 answers the paths it printed, one a
// line; exit 1 (Cancel, Escape, the window closed) is a cancel; anything else is a
// failure with the program's own words. A raised stop ends the program: cancelled.
DialogAnswer run_dialog_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                                const std::atomic<bool>& stop);

// The portal route; nothing when no portal's file chooser answers on the bus (or it
// failed before the user could choose), so the caller tries the next route.
std::optional<DialogAnswer> portal_file_dialog(const std::string& bus_address, const DialogOptions& options,
                                               const DialogStart& start, const std::atomic<bool>& stop);

// The routes together, for one shell. Any thread; dialogs may be open at once.
class NativeFileDialogs {
 public:
  // Waits for the user. The desktop is read afresh each time: a program installed
  // while the app runs is used from the next dialog.
  DialogAnswer show(const DialogOptions& options);
  // Ends every open dialog as cancelled, and answers later ones so at once.
  void stop() { stopped_ = true; }

 private:
  std::filesystem::path last_folder();
  void remember(const DialogAnswer& answer, bool directory);

  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::filesystem::path last_folder_;  // guarded by mutex_
};

}  // namespace vantelor
