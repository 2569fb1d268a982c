#pragma once
// Whether a box of a drawable changed since the last look, from the server's
// DAMAGE reports: an unchanged screen needs no new grab. Without the extension
// every look counts as a change, so capture still works, only at full cost.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace vantelor {

class X11Damage {
 public:
  X11Damage(Display* d, Drawable drawable) : d_(d) {
    int error_base = 0, major = 1, minor = 1, fixes_major = 2, fixes_minor = 0;
    if (!XDamageQueryExtension(d_, &event_base_, &error_base) || !XDamageQueryVersion(d_, &major, &minor)) return;
    int fixes_event = 0, fixes_error = 0;
    if (!XFixesQueryExtension(d_, &fixes_event, &fixes_error) || !XFixesQueryVersion(d_, &fixes_major, &fixes_minor)) {
      return;
    }
    // One event when the damage turns non-empty; the subtract in take_change empties it again.
    damage_ = XDamageCreate(d_, drawable, XDamageReportNonEmpty);
    parts_ = XFixesCreateRegion(d_, nullptr, 0);
  }
  ~X11Damage() {
    if (parts_) XFixesDestroyRegion(d_, parts_);
    if (damage_) XDamageDestroy(d_, damage_);
  }
  X11Damage(const X11Damage&) = delete;
  X11Damage& operator=(const X11Damage&) = delete;

  // Notes a damage report; false for any other event.
  bool take_event(const XEvent& e) {
    if (!damage_ || e.type != event_base_ + XDamageNotify) return false;
    pending_ = true;
    return true;
  }

  // The next look grabs whatever the reports say (a new pixmap, a resize).
  void force() { pending_ = forced_ = true; }

  // Whether anything inside the box changed since the last call. Drawing that
  // lands after this call is reported afresh, so a grab made next misses nothing.
  bool take_change(int x, int y, unsigned width, unsigned height) {
    if (!damage_) return true;
    if (!pending_) return false;
    pending_ = false;
    XDamageSubtract(d_, damage_, None, parts_);
    if (forced_) {
      forced_ = false;
      return true;
    }
    int count = 0;
    XRectangle bounds{};
    XRectangle* rects = XFixesFetchRegionAndBounds(d_, parts_, &count, &bounds);
    if (rects) XFree(rects);
    if (count == 0) return false;
    const long bx1 = long(bounds.x) + bounds.width, by1 = long(bounds.y) + bounds.height;
    return bounds.x < long(x) + long(width) && bx1 > x && bounds.y < long(y) + long(height) && by1 > y;
  }

 private:
  Display* d_;
  int event_base_ = 0;
  Damage damage_ = 0;
  XserverRegion parts_ = 0;
  bool pending_ = true;  // the first look always grabs
  bool forced_ = true;
};

}  // namespace vantelor
