#include "platform/shell/ewmh.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace vantelor::ewmh {
namespace {

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

void send_root_message(Display* d, Window w, const char* type, long a0, long a1, long a2 = 0) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom(d, type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  e.xclient.data.l[2] = a2;
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

// The root window's CARDINAL property as numbers; empty when it is not set.
std::vector<long> root_cardinals(Display* d, const char* name, long most) {
  std::vector<long> out;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), atom(d, name), 0, most, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    auto* values = reinterpret_cast<long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

std::vector<Window> client_list(Display* d) {
  std::vector<Window> out;
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), atom(d, "_NET_CLIENT_LIST"), 0, 4096, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* ids = reinterpret_cast<unsigned long*>(data);
    out.assign(ids, ids + count);
  }
  if (data) XFree(data);
  return out;
}

std::string window_title(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, atom(d, "_NET_WM_NAME"), 0, 1024, False, atom(d, "UTF8_STRING"), &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    out.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return out;
}

std::optional<Window> find_by_title(Display* d, const std::string& title) {
  for (Window w : client_list(d)) {
    if (window_title(d, w) == title) return w;
  }
  return std::nullopt;
}

void set_above(Display* d, Window w, bool on) {
  send_root_message(d, w, "_NET_WM_STATE", on ? 1 : 0, static_cast<long>(atom(d, "_NET_WM_STATE_ABOVE")));
}

void set_undecorated(Display* d, Window w) {
  // flags = decorations, decorations = none
  unsigned long hints[5] = {2, 0, 0, 0, 0};
  const Atom motif = atom(d, "_MOTIF_WM_HINTS");
  XChangeProperty(d, w, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(d);
}

void activate(Display* d, Window w) { send_root_message(d, w, "_NET_ACTIVE_WINDOW", 1, CurrentTime); }

bool has_state(Display* d, Window w, const char* state_atom) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  const Atom wanted = atom(d, state_atom);
  if (XGetWindowProperty(d, w, atom(d, "_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* atoms = reinterpret_cast<unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

Area primary_area(Display* d) {
  Area area{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  if (monitors && count > 0) {
    int pick = 0;
    for (int i = 0; i < count; ++i) {
      if (monitors[i].primary) pick = i;
    }
    area = {monitors[pick].x, monitors[pick].y, monitors[pick].width, monitors[pick].height};
  }
  if (monitors) XRRFreeMonitors(monitors);
  return area;
}

std::optional<Area> desktop_work_area(Display* d) {
  // Four numbers a virtual desktop: x, y, width, height.
  const std::vector<long> areas = root_cardinals(d, "_NET_WORKAREA", 4 * 64);
  const std::vector<long> current = root_cardinals(d, "_NET_CURRENT_DESKTOP", 1);
  std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
  if (4 * desktop + 4 > areas.size()) desktop = 0;
  if (areas.size() < 4 || areas[4 * desktop + 2] <= 0 || areas[4 * desktop + 3] <= 0) return std::nullopt;
  const long* a = areas.data() + 4 * desktop;
  return Area{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
}

}  // namespace vantelor::ewmh
