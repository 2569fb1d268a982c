#pragma once
// Keeps addresses out of the browser's window titles. Until a page has a title of
// its own the browser names its window by the page's address (first a name made
// of the host and path, then the whole address): a window must never show that.
// The guard watches every top-level window of the display with its own X
// connection and thread, and the moment the browser's process gives one of its
// windows such a title, replaces it with the title the core gave that window (or
// the application's name while the window is not known yet). A window the core
// marks by a title of its own (to find it) is recognised and named the same way.
#include <X11/Xlib.h>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// Whether the browser named a window by an address: one on the given hosts ("host",
// "host:port/…", "host_/path" as it names app windows) or any web or blank address.
bool is_address_title(std::string_view title, const std::vector<std::string>& hosts);

class WindowTitleGuard {
 public:
  // Null without a display.
  static std::unique_ptr<WindowTitleGuard> start(std::vector<std::string> hosts, std::string fallback_title);
  virtual ~WindowTitleGuard() = default;

  // Whose windows are guarded: the browser process (after each start of it).
  virtual void set_browser_pid(pid_t pid) = 0;
  // The window's title from now on, should the browser name it by its address again.
  virtual void name_window(Window w, const std::string& title) = 0;
  // The window the browser titles `marker` next is to be named `title` at once.
  virtual void expect_marker(const std::string& marker, const std::string& title) = 0;
  // That window, once seen; nullopt after `limit`. The marker is forgotten when found.
  virtual std::optional<Window> wait_marked(const std::string& marker, std::chrono::milliseconds limit) = 0;
  virtual void forget_marker(const std::string& marker) = 0;
};

}  // namespace vantelor
