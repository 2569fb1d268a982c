#pragma once
// The application's own windows: main, terms, library, settings and one editor per
// capture. Every window loads a page of the loopback server; its address names the
// window (label=) and carries the launch token once, which the server trades for a
// cookie. Builders answer the window or the error text the commands pass on.
#include "platform/shell/shell_backend.h"
#include "base/url_codec.h"

#include <optional>
#include <string>

namespace vantelor {

struct App;

// Every byte but A-Z a-z 0-9 - . _ ~ as %XX in upper case.
// "editor-" + the id with every character that is not a letter or digit as "-".
std::string editor_window_label(const std::string& recording_id);
// origin + page + "label=" + label, and "&vantelor_token=" + token when the shell
// cannot give its windows the session cookie itself.
std::string window_address(const App& app, const std::string& page, const std::string& label);

enum class MainWindowHook { InjectTitlebar, OverlayTitlebar };

struct WindowOutcome {
  ShellWindowPtr window;  // null on failure
  std::string error;
};

WindowOutcome create_main_window(App& app, MainWindowHook hook = MainWindowHook::InjectTitlebar);
WindowOutcome create_terms_window(App& app);
WindowOutcome create_library_window(App& app, const std::string& title);
WindowOutcome create_settings_window(App& app, const std::string& title, const std::optional<std::string>& tab);
WindowOutcome create_editor_window(App& app, const std::string& recording_id, const std::string& video_path,
                                   bool is_v2, const std::string& title);

// The body of open_main_window_from_terms; the error text on failure.
Status build_main_window_after_terms(App& app);

// Overlay title bar (on every page load) and the backdrop stand-in; never fails.
void apply_window_chrome(App& app, const ShellWindowPtr& window, const std::string& name);

// The agreement holds: a record on disk or an agreement earlier in this run.
bool terms_agreed(const App& app);

// The page that a browser opened at the bare bootstrap address plays: the terms
// window's page until the terms are agreed, else the main page.
std::string entry_page(const App& app);

ShellWindowPtr find_window(App& app, const std::string& label);
// Shows and focuses "main" when it exists; failures ignored.
void show_main_if_present(App& app);

}  // namespace vantelor
