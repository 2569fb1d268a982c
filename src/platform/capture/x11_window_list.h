#pragma once
// EWMH questions about top-level windows, shared by the X11 capture backend's
// listing and its window checks. Every call is safe on a window that vanished.
#include "platform/capture/capture_backend.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace vantelor::x11 {

struct WindowFacts {
  bool exists = false;
  bool viewable = false;
  bool override_redirect = false;
  bool own_process = false;
  bool hidden = false;       // _NET_WM_STATE_HIDDEN or on another desktop
  bool tool_or_child = false;  // skip-taskbar, or a utility/dock/menu/tooltip/notification type
  bool desktop_or_dock = false;
  std::string title;       // _NET_WM_NAME, else WM_NAME
  std::string class_name;  // class part of WM_CLASS
  int x = 0, y = 0;        // client area in root coordinates
  unsigned width = 0, height = 0;
};

WindowFacts window_facts(Display* d, Window w);

// Top-level client windows, top-most first.
std::vector<Window> top_level_windows(Display* d);

std::optional<std::string> window_icon(Display* d, Window w);

// The picker's filters over the facts (the class and title rules included).
bool listable(const WindowFacts& f);
bool capturable(const WindowFacts& f);

}  // namespace vantelor::x11
