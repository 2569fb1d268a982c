#pragma once
// Overlay hints for the browser's app windows on X11, applied from outside
// through the EWMH window manager: a picker stays above every other window and
// out of the taskbar and the pager, like a system overlay.
#include <X11/Xlib.h>

namespace vantelor::x11_overlay {

// _NET_WM_STATE_ABOVE, _SKIP_TASKBAR and _SKIP_PAGER, then a raise.
void configure(Display* d, Window w);
// Out of the taskbar and the pager only (a window that is always on top but
// keeps no taskbar entry).
void skip_taskbar(Display* d, Window w);

}  // namespace vantelor::x11_overlay
