#pragma once
// shell/: the application's windows, terms gate, tray model and window events,
// on top of the platform's window shell.
// The application side of the window shell: what its windows, tray and events
// share for the life of the process. Owned by App (App::shell).
#include "base/json.h"
#include "base/outcome.h"

#include <functional>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// A path the user chose in a file dialog of this run, in canonical form.
struct DialogGrant {
  std::filesystem::path path;
  // A folder chosen as a folder grants what lies in it; a chosen file, or a save
  // target, grants that one path, even if a folder appears there later.
  bool covers_contents = false;
};

struct ShellState {
  // Where the windows' pages come from; set once the server is bound, before the
  // event loop runs, and immutable afterwards. The token is never logged.
  std::string origin;
  std::string token;
  // The shell sets the session cookie for its windows, so their addresses leave
  // the token out (it would show in a title while a page loads).
  bool windows_have_cookie = false;
  // Runs a command of the table by name (the tray's menu, the core's own analytics
  // events); handed down by start-up, since the table sits above the shell. A
  // rejection's value arrives as its text. Unset: every command is "not found".
  std::function<Outcome<Json>(const std::string& name, Json args)> call_command;
  // The terms ping's base address (a setting; no trailing slash).
  std::string api_base;

  // Set when the user agrees in this run, so the gate does not depend on re-reading
  // a file that a full disk might have left unreadable.
  std::atomic<bool> agreed_this_run{false};

  // The tray: the language whose labels the menu shows and whether it was built.
  // Never held together.
  std::mutex tray_language_mutex;
  std::optional<std::string> tray_language;  // guarded by tray_language_mutex; set by build_tray
  // The last language a page announced, heard before the tray existed too: the
  // page that announces it may load before the tray is built.
  std::optional<std::string> page_language;  // guarded by tray_language_mutex
  std::mutex tray_handle_mutex;
  bool tray_built = false;      // guarded by tray_handle_mutex
  bool tray_listening = false;  // guarded by tray_handle_mutex: the relabel listener is in

  // An exit runs its before-exit hooks once, however many requests arrive.
  std::once_flag exit_once;
  // Set by a restart: once the exit path has run, the program starts anew in this process.
  std::atomic<bool> restart_after_exit{false};

  // Paths the user picked in a file dialog during this run.
  std::mutex dialog_mutex;
  std::vector<DialogGrant> dialog_grants;  // guarded by dialog_mutex
};

}  // namespace vantelor
