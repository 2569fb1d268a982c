#include "platform/shell/overlay.h"

#include <cstring>

namespace vantelor::x11_overlay {
namespace {

constexpr long kStateAdd = 1;

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

// One _NET_WM_STATE request changes at most two properties.
void add_states(Display* d, Window w, const char* first, const char* second) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom(d, "_NET_WM_STATE");
  e.xclient.format = 32;
  e.xclient.data.l[0] = kStateAdd;
  e.xclient.data.l[1] = static_cast<long>(atom(d, first));
  e.xclient.data.l[2] = second ? static_cast<long>(atom(d, second)) : 0;
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

}  // namespace

void skip_taskbar(Display* d, Window w) {
  add_states(d, w, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
  XFlush(d);
}

void configure(Display* d, Window w) {
  add_states(d, w, "_NET_WM_STATE_ABOVE", nullptr);
  add_states(d, w, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
  XRaiseWindow(d, w);
  XFlush(d);
}

}  // namespace vantelor::x11_overlay
