#include "platform/capture/x11_window_list.h"

#include "platform/capture/icon_png.h"
#include "platform/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace vantelor::x11 {
namespace {

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// Property items of a format-32 property (longs), or nothing.
std::vector<unsigned long> cardinals(Display* d, Window w, Atom property, Atom type, long max = 1 << 20) {
  Atom actual = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  clear_x11_error();
  if (XGetWindowProperty(d, w, property, 0, max, False, type, &actual, &format, &n, &after, &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    out.assign(v, v + n);
  }
  if (data) XFree(data);
  return out;
}

std::string text_property(Display* d, Window w, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actual, &format, &n, &after, &data) == Success &&
      data && format == 8) {
    out.assign(reinterpret_cast<const char*>(data), n);
  }
  if (data) XFree(data);
  return out;
}

bool window_alive(Display* d, Window w) {
  XWindowAttributes attrs;
  clear_x11_error();
  const Status ok = XGetWindowAttributes(d, w, &attrs);
  return ok && !last_x11_error();
}

}  // namespace

WindowFacts window_facts(Display* d, Window w) {
  WindowFacts f;
  XWindowAttributes attrs;
  clear_x11_error();
  if (!XGetWindowAttributes(d, w, &attrs) || last_x11_error()) return f;
  f.exists = true;
  f.viewable = attrs.map_state == IsViewable;
  f.override_redirect = attrs.override_redirect;
  f.width = attrs.width > 0 ? unsigned(attrs.width) : 0;
  f.height = attrs.height > 0 ? unsigned(attrs.height) : 0;
  Window child;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &f.x, &f.y, &child);

  f.title = text_property(d, w, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"));
  if (f.title.empty()) f.title = text_property(d, w, XA_WM_NAME, AnyPropertyType);
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint)) {
    if (hint.res_class) f.class_name = hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  const auto pid = cardinals(d, w, atom(d, "_NET_WM_PID"), XA_CARDINAL, 1);
  f.own_process = !pid.empty() && pid[0] == static_cast<unsigned long>(getpid());

  const Atom hidden = atom(d, "_NET_WM_STATE_HIDDEN");
  const Atom skip_taskbar = atom(d, "_NET_WM_STATE_SKIP_TASKBAR");
  for (unsigned long s : cardinals(d, w, atom(d, "_NET_WM_STATE"), XA_ATOM, 64)) {
    if (s == hidden) f.hidden = true;
    if (s == skip_taskbar) f.tool_or_child = true;
  }
  const auto desktop = cardinals(d, w, atom(d, "_NET_WM_DESKTOP"), XA_CARDINAL, 1);
  const auto current = cardinals(d, DefaultRootWindow(d), atom(d, "_NET_CURRENT_DESKTOP"), XA_CARDINAL, 1);
  if (!desktop.empty() && !current.empty() && desktop[0] != 0xFFFFFFFFul && desktop[0] != current[0]) f.hidden = true;

  for (unsigned long t : cardinals(d, w, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 16)) {
    for (const char* name : {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                             "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                             "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DOCK"}) {
      if (t == atom(d, name)) f.tool_or_child = true;
    }
    if (t == atom(d, "_NET_WM_WINDOW_TYPE_DESKTOP") || t == atom(d, "_NET_WM_WINDOW_TYPE_DOCK")) {
      f.desktop_or_dock = true;
    }
  }
  return f;
}

std::vector<Window> top_level_windows(Display* d) {
  const Window root = DefaultRootWindow(d);
  std::vector<Window> out;
  // A window manager that exited leaves its check window id behind: trust the
  // client list only while that window exists.
  const auto check = cardinals(d, root, atom(d, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 1);
  if (!check.empty() && window_alive(d, check[0])) {
    auto list = cardinals(d, root, atom(d, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
    if (list.empty()) list = cardinals(d, root, atom(d, "_NET_CLIENT_LIST"), XA_WINDOW);
    out.assign(list.rbegin(), list.rend());
    return out;
  }
  Window root_ret = 0, parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  clear_x11_error();
  if (XQueryTree(d, root, &root_ret, &parent, &children, &n) && children) {
    for (unsigned i = n; i-- > 0;) {
      XWindowAttributes attrs;
      if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable && !attrs.override_redirect) {
        out.push_back(children[i]);
      }
    }
    XFree(children);
  }
  return out;
}

std::optional<std::string> window_icon(Display* d, Window w) {
  const auto data = cardinals(d, w, atom(d, "_NET_WM_ICON"), XA_CARDINAL, 1 << 22);
  if (data.size() < 3) return std::nullopt;
  return net_wm_icon_png_base64(data.data(), data.size());
}

bool listable(const WindowFacts& f) {
  if (!f.exists || !f.viewable || f.title.empty() || f.hidden || f.own_process || f.desktop_or_dock) return false;
  static const char* const kExcludedClasses[] = {
      "Progman",          "WorkerW", "PopupHost", "Shell_TrayWnd", "Shell_SecondaryTrayWnd", "ForegroundStaging",
      "ApplicationFrameWindow", "LockScreenBackstopFrame", "Windows.UI.Core.CoreWindow",
      "Windows.Internal.CapturePicker"};
  for (const char* c : kExcludedClasses) {
    if (f.class_name == c) return false;
  }
  std::string folded;
  for (unsigned char c : f.title) {
    if (c != ' ') folded.push_back(char(std::tolower(c)));
  }
  for (const char* pattern : {"shellhandwritingcanvas", "desktopwindowxamlsource", "msctfimeui"}) {
    if (folded.find(pattern) != std::string::npos) return false;
  }
  if (f.title.rfind("Hidden", 0) == 0) return false;
  return f.width > 0 && f.height > 0;
}

bool capturable(const WindowFacts& f) {
  return f.exists && f.viewable && !f.own_process && !f.override_redirect && !f.tool_or_child;
}

}  // namespace vantelor::x11
