#pragma once
// A shared-memory XImage: the segment, its mapping, the server's attachment and
// the image, set up in that order and torn down in reverse. One XShmGetImage then
// copies a rectangle of a drawable straight into our memory.
#include "platform/x11_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vantelor {

class X11ShmImage {
 public:
  // Nothing when the server refuses (no MIT-SHM, a remote display, no segment).
  static std::unique_ptr<X11ShmImage> create(Display* d, Visual* visual, int depth, unsigned width,
                                             unsigned height, std::string& error) {
    std::unique_ptr<X11ShmImage> s(new X11ShmImage(d));
    s->image_ = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &s->info_, width, height);
    if (!s->image_) {
      error = "XShmCreateImage failed";
      return nullptr;
    }
    s->info_.shmid = shmget(IPC_PRIVATE, std::size_t(s->image_->bytes_per_line) * height, IPC_CREAT | 0600);
    if (s->info_.shmid < 0) {
      error = "shmget failed";
      return nullptr;
    }
    s->info_.shmaddr = s->image_->data = static_cast<char*>(shmat(s->info_.shmid, nullptr, 0));
    if (s->info_.shmaddr == reinterpret_cast<char*>(-1)) {
      s->info_.shmaddr = s->image_->data = nullptr;
      error = "shmat failed";
      return nullptr;
    }
    s->info_.readOnly = False;
    clear_x11_error();
    if (!XShmAttach(d, &s->info_)) {
      error = "XShmAttach failed";
      return nullptr;
    }
    XSync(d, False);
    if (last_x11_error()) {
      error = "XShmAttach refused by the server";
      return nullptr;
    }
    s->attached_ = true;
    // Marked for removal now: the segment goes away with its last user, even on a crash.
    shmctl(s->info_.shmid, IPC_RMID, nullptr);
    s->removed_ = true;
    return s;
  }

  ~X11ShmImage() {
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (info_.shmaddr) shmdt(info_.shmaddr);
    if (info_.shmid >= 0 && !removed_) shmctl(info_.shmid, IPC_RMID, nullptr);
    if (image_) {
      image_->data = nullptr;  // the segment is not Xlib's to free
      XDestroyImage(image_);
    }
  }
  X11ShmImage(const X11ShmImage&) = delete;
  X11ShmImage& operator=(const X11ShmImage&) = delete;

  // Reads the image's size from (x, y) of the drawable; false on an X error.
  bool grab(Drawable drawable, int x, int y) {
    clear_x11_error();
    const Bool ok = XShmGetImage(display_, drawable, image_, x, y, AllPlanes);
    return ok && !last_x11_error();
  }

  XImage* image() const { return image_; }
  unsigned width() const { return unsigned(image_->width); }
  unsigned height() const { return unsigned(image_->height); }

 private:
  explicit X11ShmImage(Display* d) : display_(d) { info_.shmid = -1; info_.shmaddr = nullptr; }
  Display* display_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  bool removed_ = false;
};

}  // namespace vantelor
