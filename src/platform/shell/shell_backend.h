#pragma once
// The window shell seam: the application's windows, their notifications, the tray,
// file dialogs and the opener. Two backends: Chromium app windows driven over the
// DevTools protocol, and headless records for tests. Single instance is shared code
// (single_instance.h) because it does not depend on how windows are drawn.
//
// Threads: every operation may be called from any thread. The backend never calls
// the core directly from its own threads: it hands each notification to
// ShellHost::post, which runs it on the core's shell queue.
#include "base/outcome.h"
#include "platform/shell/gpu_path.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// The text of a failed operation on a window that no longer exists.
inline constexpr const char* kWindowGone = "window not found";

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};
struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct WindowOptions {
  std::string label;
  std::string url;  // the full address, the launch token included: never log it
  std::string title;
  WindowSize size{800, 600};
  std::optional<WindowSize> min_size;
  std::optional<WindowPosition> position;  // explicit; else centred or the shell's choice
  bool centered = false;
  bool resizable = true;
  bool visible = true;
  bool decorations = true;  // the system's frame and title bar
  bool transparent = false;
  bool always_on_top = false;
  bool focused = true;
  bool skip_taskbar = false;  // left out of the taskbar and the pager
};

// What a window is, as the shell last knew it.
struct WindowSnapshot {
  std::string label;
  std::string url;
  std::string title;
  WindowPosition position;
  WindowSize size;
  std::optional<WindowSize> min_size;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool maximized = false;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool overlay = false;           // configured as an overlay: above, out of taskbar and pager
  bool capture_excluded = false;  // asked to stay out of screen captures
  bool destroyed = false;
  bool page_handles_close = false;
  int page_loads = 0;
  unsigned long native_window = 0;  // the X window, when the shell draws one
  std::vector<std::string> scripts_run;  // names of the page scripts the core ran
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Unfocused, Resized, Moved };

struct WindowEvent {
  WindowEventKind kind;
  WindowSize size;          // Resized
  WindowPosition position;  // Moved
  // CloseRequested: the handler sets this to keep the window.
  bool prevent_close = false;
};

enum class PageLoadStage { Started, Finished };

class ShellWindow {
 public:
  virtual ~ShellWindow() = default;
  virtual const std::string& label() const = 0;
  virtual bool alive() const = 0;
  virtual WindowSnapshot snapshot() const = 0;

  // Each fails with "window not found" once the window is gone.
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  virtual Status set_size(WindowSize size) = 0;
  virtual Status set_position(WindowPosition position) = 0;
  virtual Status set_title(const std::string& title) = 0;
  virtual Status set_always_on_top(bool on) = 0;
  // Keeps the window above the others and out of the taskbar and the pager, then
  // raises it: what a picker covering its monitor needs.
  virtual Status configure_overlay() = 0;
  // Asks that screen captures leave the window out. X11 has no such request, so
  // on this platform it is recorded (and reported) only.
  virtual Status set_capture_excluded(bool on) = 0;
  virtual Status minimize() = 0;
  virtual Status unminimize() = 0;
  virtual Status maximize() = 0;
  virtual Status unmaximize() = 0;
  // A close request: it passes through the window-event handler, which may keep the
  // window; the page hears it too when it listens for it.
  virtual Status close() = 0;
  // Removes the window without a close request.
  virtual Status destroy() = 0;
  // Runs a script in the window's page; name is what snapshots report.
  virtual Status run_script(const std::string& name, const std::string& source) = 0;
  // The value of an expression in the window's page (a promise is awaited), as JSON
  // text; for the test control surface. Fails where the shell runs no pages.
  virtual Outcome<std::string> evaluate(const std::string&) { return fail("this shell runs no pages"); }
  // The page listens for close requests: the shell then leaves the closing to it.
  virtual void set_page_handles_close(bool on) = 0;
  // Called on the shell queue after every page load (started and finished).
  virtual void on_page_load(std::function<void(ShellWindow&, PageLoadStage)> hook) = 0;
};

using ShellWindowPtr = std::shared_ptr<ShellWindow>;

// The built window, or null with the shell's error text.
struct WindowBuild {
  ShellWindowPtr window;
  std::string error;
};

struct TrayMenuItem {
  std::string id;  // empty for a separator
  std::string label;
  bool separator = false;
};

struct TrayOptions {
  std::string icon_png;  // decoded by the caller first; the backend shows it as given
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
};

struct TraySnapshot {
  bool exists = false;
  bool shown_on_screen = false;  // false without a tray host: the model alone
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  // Set when the desktop shows no tray, so nothing on the screen leads back into
  // the application: why not. Never set by a shell whose tray is a record only.
  std::optional<std::string> missing_host;
};

// Activate: the desktop's primary action on the icon, where its tray reports no
// single clicks.
enum class TrayIconEvent { Click, DoubleClick, Activate, Enter, Move, Leave };

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct DialogOptions {
  bool save = false;
  bool multiple = false;
  bool directory = false;
  std::string title;
  // A file name, a folder, or a folder and a name; a bare name opens in the
  // folder of the last choice.
  std::string default_path;
  std::vector<DialogFilter> filters;
  unsigned long parent_window = 0;  // the X window of the asking page: the dialog is modal to it
};

// What a file dialog came to: the chosen paths, nothing when the user cancelled,
// or why no dialog could be shown (then `paths` is empty too).
struct DialogAnswer {
  std::optional<std::vector<std::string>> paths;
  std::string error;

  static DialogAnswer chosen(std::vector<std::string> p) { return {std::move(p), {}}; }
  static DialogAnswer cancelled() { return {}; }
  static DialogAnswer failed(std::string text) { return {std::nullopt, std::move(text)}; }
  bool failure() const { return !error.empty(); }
};

// What every window's page needs from the shell: the pages' origin and the cookie
// that carries the launch's secret, as the pages' server sets it.
struct PageSession {
  std::string origin;  // "http://127.0.0.1:<port>"
  std::string cookie_name;
  std::string cookie_value;  // the launch token: never log it
};

// What the core gives a backend: where notifications go. All are called on the
// shell queue (through post).
struct ShellHost {
  std::function<void(std::function<void()>)> post;
  std::function<void(const ShellWindowPtr&, WindowEvent&)> on_window_event;
  // The last window has gone: an exit request without a code.
  std::function<void()> on_last_window_gone;
  std::function<void(const std::string& item_id)> on_tray_menu;
  std::function<void(TrayIconEvent)> on_tray_icon;
  // A tray host began (nothing) or stopped (why) showing the tray.
  std::function<void(std::optional<std::string> missing)> on_tray_host;
};

class ShellBackend {
 public:
  virtual ~ShellBackend() = default;

  // Once, before any window is built.
  virtual void set_host(ShellHost host) = 0;

  // Before the first window. A shell that can does two things with it: its windows
  // load their pages with the cookie already set, and the pages' origin (that one
  // only) may use the microphone and camera without a prompt. False when the shell
  // cannot carry the cookie: its window addresses then carry the token instead.
  virtual bool set_page_session(const PageSession&) { return false; }

  // Fails when a live window already has the label.
  virtual WindowBuild create_window(const WindowOptions& options) = 0;
  virtual ShellWindowPtr get_window(const std::string& label) = 0;
  virtual std::vector<ShellWindowPtr> windows() = 0;

  virtual Status create_tray(const TrayOptions& options) = 0;
  virtual Status set_tray_menu(const std::vector<TrayMenuItem>& menu) = 0;
  virtual TraySnapshot tray() = 0;

  // Shows a dialog and waits for the user: call it from a worker, never the event
  // loop. Ends as cancelled when the shell shuts down meanwhile.
  virtual DialogAnswer file_dialog(const DialogOptions& options) = 0;

  // The opener: a web, mail or telephone address; a file; a file shown in its folder.
  virtual Status open_url(const std::string& url) = 0;
  virtual Status open_path(const std::string& path) = 0;
  virtual Status reveal_path(const std::string& path) = 0;

  // Ends what the backend started (the browser process); windows are gone after.
  virtual void shutdown() = 0;

  // A shell without a dialog of its own answers its next file dialog with these
  // paths (nullopt: cancelled), for the test control surface; false when unsupported.
  virtual bool script_dialog_answer(std::optional<std::vector<std::string>>) { return false; }

  // What the browser draws with (its GPU feature table as JSON: "gpu_compositing",
  // "2d_canvas", "webgl" and the like), for the test control surface.
  virtual Outcome<std::string> gpu_features() { return fail("this shell runs no browser"); }

  // The headless backend's hooks for the test control surface; null elsewhere.
  class TestHooks;
  virtual TestHooks* test_hooks() { return nullptr; }
};

// Scripted answers and user actions that only the headless shell can fake.
class ShellBackend::TestHooks {
 public:
  virtual ~TestHooks() = default;
  // The next file dialog answers these paths (nullopt: cancelled).
  virtual void answer_next_dialog(std::optional<std::vector<std::string>> paths) = 0;
  virtual void click_tray_item(const std::string& id) = 0;
  virtual void tray_icon_event(TrayIconEvent event) = 0;
  // A page load finished in the window (the harness's page loaded).
  virtual void page_loaded(const std::string& label) = 0;
  // Things the opener was asked to open, in order.
  virtual std::vector<std::string> opened() = 0;
};

struct ChromiumShellOptions {
  std::string executable = "chromium";
  std::string profile_dir;  // its own profile, in the application's data folder
  bool running_as_root = false;
  // The drawing path a setting imposes; nothing: the browser's report decides.
  std::optional<GpuPath> gpu_forced;
};

std::unique_ptr<ShellBackend> make_headless_shell_backend();
std::unique_ptr<ShellBackend> make_chromium_shell_backend(ChromiumShellOptions options);

}  // namespace vantelor
