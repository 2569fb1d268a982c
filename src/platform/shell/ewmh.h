#pragma once
// Window-manager hints on X11 for windows the core does not draw itself (the
// browser's app windows): keep-above, no frame, activation, and finding a window
// by its title among the manager's clients.
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace vantelor::ewmh {

std::vector<Window> client_list(Display* d);
std::string window_title(Display* d, Window w);
std::optional<Window> find_by_title(Display* d, const std::string& title);

void set_above(Display* d, Window w, bool on);
void set_undecorated(Display* d, Window w);
void activate(Display* d, Window w);
bool has_state(Display* d, Window w, const char* state_atom);

// The primary monitor's rectangle (x, y, width, height); the screen when RandR has none.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};
Area primary_area(Display* d);
// The window manager's work area of the current virtual desktop (_NET_WORKAREA):
// the whole screen less the strips its panels reserve; nothing without one.
std::optional<Area> desktop_work_area(Display* d);

}  // namespace vantelor::ewmh
