#include "platform/x11_display.h"

#include "base/logger.h"

#include <mutex>

namespace vantelor {
namespace {

thread_local int last_error = 0;

int trap_error(Display*, XErrorEvent* event) {
  last_error = event->error_code;
  return 0;
}

int trap_io_error(Display*) {
  // Xlib exits after this returns; there is nothing to recover on a dead server.
  LOG_ERROR("[X11] Connection to the X server was lost");
  return 0;
}

}  // namespace

void install_x11_error_trap() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    XSetErrorHandler(trap_error);
    XSetIOErrorHandler(trap_io_error);
  });
}

int last_x11_error() { return last_error; }
void clear_x11_error() { last_error = 0; }

X11Display X11Display::open(const char* name) {
  install_x11_error_trap();
  return X11Display(XOpenDisplay(name));
}

}  // namespace vantelor
