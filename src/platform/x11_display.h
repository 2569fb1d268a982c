#pragma once
// Owner of one X connection. Xlib's default error handler ends the process on a
// BadWindow from a vanished window; install_x11_error_trap() replaces it once with
// one that logs and carries on, so X errors are never fatal.
#include <X11/Xlib.h>

#include <string>

namespace vantelor {

void install_x11_error_trap();

// The last X error code seen on this thread since clear_x11_error(); 0 when none.
int last_x11_error();
void clear_x11_error();

class X11Display {
 public:
  X11Display() = default;
  explicit X11Display(Display* d) : display_(d) {}
  ~X11Display() { reset(); }
  X11Display(X11Display&& o) noexcept : display_(o.display_) { o.display_ = nullptr; }
  X11Display& operator=(X11Display&& o) noexcept {
    if (this != &o) {
      reset();
      display_ = o.display_;
      o.display_ = nullptr;
    }
    return *this;
  }
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  // Opens $DISPLAY (or the given name) with the error trap installed.
  static X11Display open(const char* name = nullptr);

  Display* get() const { return display_; }
  explicit operator bool() const { return display_ != nullptr; }

 private:
  void reset() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }
  Display* display_ = nullptr;
};

}  // namespace vantelor
