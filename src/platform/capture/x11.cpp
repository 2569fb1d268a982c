// The X11 capture backend. Monitors and areas: MIT-SHM GetImage of the root,
// only the box asked for. Windows: XComposite keeps the window's own pixels in an
// off-screen pixmap, so a covered window still captures. X never draws the
// pointer into these images, which is what the recorder wants. Pixels go out in
// the server's own B, G, R, X order. Each run opens its own connection and looks
// as often as the handler wants frames; DAMAGE says whether the box changed, and
// an unchanged box is not grabbed again (the recorder repeats its newest frame).
#include "platform/capture/capture_backend.h"
#include "platform/capture/x11_damage.h"
#include "platform/capture/x11_shm.h"
#include "platform/capture/x11_window_list.h"
#include "platform/x11_display.h"
#include "base/logger.h"

#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xrandr.h>
// Xlib names its own result type with a macro `Status`, which would take the place
// of the capture's Status below; nothing here uses Xlib's.
#undef Status

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace vantelor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMonitorCheck = std::chrono::seconds(1);

// Only 24/32-bit TrueColor lays pixels out as B, G, R, X.
Status check_true_colour(Display* d) {
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  if (v->c_class != TrueColor || DefaultDepth(d, DefaultScreen(d)) < 24 || v->red_mask != 0xff0000 ||
      v->green_mask != 0x00ff00 || v->blue_mask != 0x0000ff) {
    return fail("Unsupported screen format: only 24-bit TrueColor screens can be captured");
  }
  return done();
}

// A frame whose pixels are fetched on read, and only the box the handler wants.
class GrabbedFrame final : public CaptureFrame {
 public:
  using Grab = std::function<PixelRead(const PixelBox&)>;
  GrabbedFrame(unsigned w, unsigned h, Grab grab) : w_(w), h_(h), grab_(std::move(grab)) {}
  std::uint32_t width() const override { return w_; }
  std::uint32_t height() const override { return h_; }
  PixelRead read(const std::optional<PixelBox>& box) override {
    const PixelBox b = box.value_or(PixelBox{0, 0, w_, h_});
    if (b.end_x > w_ || b.end_y > h_ || b.start_x >= b.end_x || b.start_y >= b.end_y) {
      return fail("box outside the frame");
    }
    return grab_(b);
  }

 private:
  unsigned w_, h_;
  Grab grab_;
};

// One shared-memory image per box size; the box of an area capture never changes.
class ShmGrabber {
 public:
  ShmGrabber(Display* d, Visual* visual, int depth) : d_(d), visual_(visual), depth_(depth) {}

  PixelRead grab(Drawable drawable, int x, int y, unsigned w, unsigned h) {
    if (!image_ || image_->width() != w || image_->height() != h) {
      image_.reset();
      std::string error;
      image_ = X11ShmImage::create(d_, visual_, depth_, w, h, error);
      if (!image_) return fail("Failed to set up shared-memory capture: " + error);
    }
    if (!image_->grab(drawable, x, y)) return fail("XShmGetImage failed");
    XImage* img = image_->image();
    const auto* data = reinterpret_cast<const std::uint8_t*>(img->data);
    return MappedPixels{data, std::uint64_t(img->bytes_per_line), std::uint64_t(img->bytes_per_line) * h};
  }
  void reset() { image_.reset(); }

 private:
  Display* d_;
  Visual* visual_;
  int depth_;
  std::unique_ptr<X11ShmImage> image_;
};

bool monitor_present(Display* d, std::uint32_t display_id) {
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || static_cast<std::uint32_t>(monitors[i].name) == display_id;
  if (monitors) XRRFreeMonitors(monitors);
  return found;
}

// Sleeps until the next tick, looking at the stop request every few ms.
bool wait_tick(CaptureHandler& handler, Clock::time_point next) {
  while (Clock::now() < next) {
    if (handler.stop_requested()) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(4), next - Clock::now()));
  }
  return !handler.stop_requested();
}

Status run_monitor(Display* d, const MonitorItem& m, CaptureHandler& handler) {
  if (auto screen_ok = check_true_colour(d); !screen_ok) return screen_ok;
  const int screen = DefaultScreen(d);
  const Window root = RootWindow(d, screen);
  // The part of the monitor that lies on the root; a box crossing the edge is refused by X.
  const int root_w = DisplayWidth(d, screen), root_h = DisplayHeight(d, screen);
  const int x0 = std::max(m.x, 0), y0 = std::max(m.y, 0);
  const int x1 = std::min<long>(std::int64_t{m.x} + m.width, root_w);
  const int y1 = std::min<long>(std::int64_t{m.y} + m.height, root_h);
  if (x1 <= x0 || y1 <= y0) return fail("Monitor lies outside the screen");
  const unsigned w = unsigned(x1 - x0), h = unsigned(y1 - y0);
  ShmGrabber grabber(d, DefaultVisual(d, screen), DefaultDepth(d, screen));
  X11Damage damage(d, root);
  auto next_check = Clock::now() + kMonitorCheck;
  for (;;) {
    const auto looked = Clock::now();
    if (looked >= next_check) {
      next_check = looked + kMonitorCheck;
      if (!monitor_present(d, m.display_id)) {
        handler.on_closed();
        return done();
      }
    }
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      damage.take_event(e);
    }
    if (handler.frame_wanted(looked) && damage.take_change(x0, y0, w, h)) {
      GrabbedFrame frame(w, h, [&](const PixelBox& b) {
        return grabber.grab(root, x0 + int(b.start_x), y0 + int(b.start_y), b.end_x - b.start_x, b.end_y - b.start_y);
      });
      bool stop = false;
      if (auto handled = handler.on_frame_arrived(frame, stop); !handled) return handled;
      if (stop) return done();
    }
    if (!wait_tick(handler, handler.next_grab(looked))) return done();
  }
}

// The composite redirection and the window's named pixmap, undone in reverse.
class CompositeWindow {
 public:
  CompositeWindow(Display* d, Window w) : d_(d), w_(w) {
    clear_x11_error();
    XCompositeRedirectWindow(d_, w_, CompositeRedirectAutomatic);
    XSelectInput(d_, w_, StructureNotifyMask);
    // Until the window repaints, its pixmap holds whatever covered it.
    XClearArea(d_, w_, 0, 0, 0, 0, True);
    XSync(d_, False);
    redirected_ = !last_x11_error();
  }
  ~CompositeWindow() {
    release_pixmap();
    if (redirected_) {
      clear_x11_error();
      XCompositeUnredirectWindow(d_, w_, CompositeRedirectAutomatic);
      XSync(d_, False);
    }
  }
  bool redirected() const { return redirected_; }
  Pixmap pixmap() {
    if (!pixmap_) {
      clear_x11_error();
      pixmap_ = XCompositeNameWindowPixmap(d_, w_);
      XSync(d_, False);
      if (last_x11_error()) pixmap_ = 0;
    }
    return pixmap_;
  }
  void release_pixmap() {
    if (pixmap_) {
      clear_x11_error();
      XFreePixmap(d_, pixmap_);
      XSync(d_, False);
    }
    pixmap_ = 0;
  }

 private:
  Display* d_;
  Window w_;
  Pixmap pixmap_ = 0;
  bool redirected_ = false;
};

Status run_window(Display* d, const WindowItem& item, CaptureHandler& handler) {
  if (auto screen_ok = check_true_colour(d); !screen_ok) return screen_ok;
  int event_base = 0, error_base = 0;
  if (!XCompositeQueryExtension(d, &event_base, &error_base)) return fail("Composite extension unavailable");
  const Window w = static_cast<Window>(item.window);
  XWindowAttributes attrs;
  clear_x11_error();
  if (!XGetWindowAttributes(d, w, &attrs) || last_x11_error()) {
    handler.on_closed();
    return done();
  }
  CompositeWindow composite(d, w);
  if (!composite.redirected()) return fail("Failed to redirect the window for capture");
  unsigned width = unsigned(attrs.width), height = unsigned(attrs.height);
  bool mapped = attrs.map_state == IsViewable;
  ShmGrabber grabber(d, attrs.visual, attrs.depth);
  X11Damage damage(d, w);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // let the forced repaint land

  for (;;) {
    const auto looked = Clock::now();
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (damage.take_event(e) || e.xany.window != w) continue;
      switch (e.type) {
        case DestroyNotify:
          handler.on_closed();
          return done();
        case UnmapNotify:
          mapped = false;
          composite.release_pixmap();
          break;
        case MapNotify:
          mapped = true;
          damage.force();
          break;
        case ConfigureNotify:
          if (unsigned(e.xconfigure.width) != width || unsigned(e.xconfigure.height) != height) {
            width = unsigned(e.xconfigure.width);
            height = unsigned(e.xconfigure.height);
            composite.release_pixmap();  // a resize gives the window a new pixmap
            grabber.reset();
            damage.force();
          }
          break;
        default:
          break;
      }
    }
    if (mapped && width > 0 && height > 0 && handler.frame_wanted(looked) && damage.take_change(0, 0, width, height)) {
      const Pixmap pixmap = composite.pixmap();
      if (!pixmap) damage.force();  // look again next time
      if (pixmap) {
        bool vanished = false;
        GrabbedFrame frame(width, height, [&](const PixelBox& b) {
          PixelRead r = grabber.grab(pixmap, int(b.start_x), int(b.start_y), b.end_x - b.start_x, b.end_y - b.start_y);
          const int code = last_x11_error();
          if (!r && (code == BadDrawable || code == BadWindow || code == BadMatch)) vanished = true;
          return r;
        });
        bool stop = false;
        Status handled = handler.on_frame_arrived(frame, stop);
        if (vanished) {
          XWindowAttributes now;
          clear_x11_error();
          if (!XGetWindowAttributes(d, w, &now) || last_x11_error()) {
            handler.on_closed();
            return done();
          }
          composite.release_pixmap();  // unmapped or resized between events: name it again
          damage.force();
        } else if (!handled) {
          return handled;
        }
        if (stop) return done();
      }
    }
    if (!wait_tick(handler, handler.next_grab(looked))) return done();
  }
}

class X11Capture final : public CaptureBackend {
 public:
  // check_true_colour admits only screens laid out this way.
  PixelOrder pixel_order() const override { return PixelOrder::Bgrx; }

  Status run_capture(const CaptureItem& item, CaptureHandler& handler) override {
    X11Display display = X11Display::open();
    if (!display) return fail("Failed to open the X display");
    if (const auto* m = std::get_if<MonitorItem>(&item)) return run_monitor(display.get(), *m, handler);
    return run_window(display.get(), std::get<WindowItem>(item), handler);
  }

  WindowListResult list_capture_windows() override {
    X11Display display = X11Display::open();
    if (!display) return fail("cannot open the X display");
    Display* d = display.get();
    std::vector<CaptureWindowInfo> out;
    std::set<std::int64_t> seen;
    for (Window w : x11::top_level_windows(d)) {
      const x11::WindowFacts f = x11::window_facts(d, w);
      if (!x11::listable(f)) continue;
      CaptureWindowInfo info;
      info.title = f.title;
      info.class_name = f.class_name;
      info.hwnd = static_cast<std::int64_t>(w);
      info.x = f.x;
      info.y = f.y;
      info.width = f.width;
      info.height = f.height;
      info.icon = icon_for(d, w);
      seen.insert(info.hwnd);
      out.push_back(std::move(info));
    }
    evict_icons(seen);
    return out;
  }

  bool window_exists(std::int64_t window) override {
    X11Display display = X11Display::open();
    return display && x11::window_facts(display.get(), Window(window)).exists;
  }
  bool is_capturable_window(std::int64_t window) override {
    X11Display display = X11Display::open();
    return display && x11::capturable(x11::window_facts(display.get(), Window(window)));
  }
  bool window_visible(std::int64_t window) override {
    X11Display display = X11Display::open();
    return display && x11::window_facts(display.get(), Window(window)).viewable;
  }
  std::string window_title(std::int64_t window) override {
    X11Display display = X11Display::open();
    return display ? x11::window_facts(display.get(), Window(window)).title : std::string();
  }

 private:
  // Keyed by window: windows of one class can carry different icons.
  std::optional<std::string> icon_for(Display* d, Window w) {
    {
      std::lock_guard lock(icon_mutex_);
      auto it = icon_cache_.find(std::int64_t(w));
      if (it != icon_cache_.end()) return it->second;
    }
    auto icon = x11::window_icon(d, w);
    std::lock_guard lock(icon_mutex_);
    icon_cache_[std::int64_t(w)] = icon;
    return icon;
  }
  void evict_icons(const std::set<std::int64_t>& live) {
    std::lock_guard lock(icon_mutex_);
    for (auto it = icon_cache_.begin(); it != icon_cache_.end();) {
      it = live.count(it->first) ? std::next(it) : icon_cache_.erase(it);
    }
  }

  std::mutex icon_mutex_;
  std::map<std::int64_t, std::optional<std::string>> icon_cache_;  // guarded by icon_mutex_
};

}  // namespace

std::unique_ptr<CaptureBackend> make_x11_capture_backend() { return std::make_unique<X11Capture>(); }

}  // namespace vantelor
