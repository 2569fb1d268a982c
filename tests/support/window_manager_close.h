#pragma once
// The window manager's close of a window, as its frame's button (and `wmctrl -c`)
// asks for it: _NET_CLOSE_WINDOW to the root window.
#include <X11/Xlib.h>

namespace vantelor::test {

inline void close_as_window_manager(Display* d, Window window) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or the user's own tool
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

}  // namespace vantelor::test
