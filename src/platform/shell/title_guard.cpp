#include "platform/shell/title_guard.h"

#include "base/logger.h"
#include "platform/x11_display.h"

#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace vantelor {

bool is_address_title(std::string_view title, const std::vector<std::string>& hosts) {
  for (std::string_view scheme : {"http:", "https:", "about:", "data:", "file:", "chrome:"}) {
    if (title.substr(0, scheme.size()) == scheme) return true;
  }
  for (const std::string& host : hosts) {
    if (title.substr(0, host.size()) != host) continue;
    if (title.size() == host.size()) return true;
    const char next = title[host.size()];
    if (next == ':' || next == '/' || next == '_') return true;
  }
  return false;
}

namespace {

class XTitleGuard final : public WindowTitleGuard {
 public:
  XTitleGuard(X11Display display, std::vector<std::string> hosts, std::string fallback)
      : display_(std::move(display)), hosts_(std::move(hosts)), fallback_(std::move(fallback)) {
    Display* d = display_.get();
    net_wm_name_ = XInternAtom(d, "_NET_WM_NAME", False);
    wm_name_ = XA_WM_NAME;
    utf8_ = XInternAtom(d, "UTF8_STRING", False);
    pid_atom_ = XInternAtom(d, "_NET_WM_PID", False);
    if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    watch_existing();
    XFlush(d);
    thread_ = std::thread([this] { run(); });
  }

  ~XTitleGuard() override {
    stopping_ = true;
    {
      std::lock_guard lock(mutex_);
      found_.notify_all();
    }
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : wake_) {
      if (fd >= 0) ::close(fd);
    }
  }

  void set_browser_pid(pid_t pid) override { browser_pid_ = pid; }

  void name_window(Window w, const std::string& title) override {
    if (!w) return;
    std::lock_guard lock(mutex_);
    names_[w] = title;
  }

  void expect_marker(const std::string& marker, const std::string& title) override {
    std::lock_guard lock(mutex_);
    markers_[marker] = {title, 0};
  }

  std::optional<Window> wait_marked(const std::string& marker, std::chrono::milliseconds limit) override {
    std::unique_lock lock(mutex_);
    found_.wait_for(lock, limit, [&] {
      auto it = markers_.find(marker);
      return stopping_ || it == markers_.end() || it->second.window != 0;
    });
    auto it = markers_.find(marker);
    if (it == markers_.end() || it->second.window == 0) return std::nullopt;
    const Window w = it->second.window;
    markers_.erase(it);
    return w;
  }

  void forget_marker(const std::string& marker) override {
    std::lock_guard lock(mutex_);
    markers_.erase(marker);
  }

 private:
  struct Marker {
    std::string title;
    Window window = 0;
  };

  void watch(Window w) {
    XSelectInput(display_.get(), w, PropertyChangeMask | StructureNotifyMask);
    check(w);  // a title set before the selection took effect
  }

  void watch_existing() {
    Display* d = display_.get();
    Window root_return, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) watch(children[i]);
    if (children) XFree(children);
  }

  void run() {
    Display* d = display_.get();
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!stopping_) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        handle(e);
      }
      XFlush(d);
      if (::poll(fds, wake_[0] >= 0 ? 2 : 1, 1000) < 0 && errno != EINTR) break;
    }
  }

  void handle(const XEvent& e) {
    if (e.type == CreateNotify) {
      watch(e.xcreatewindow.window);
    } else if (e.type == PropertyNotify) {
      if (e.xproperty.state == PropertyNewValue && (e.xproperty.atom == net_wm_name_ || e.xproperty.atom == wm_name_)) {
        check(e.xproperty.window, e.xproperty.atom);
      }
    } else if (e.type == DestroyNotify) {
      std::lock_guard lock(mutex_);
      names_.erase(e.xdestroywindow.window);
      owners_.erase(e.xdestroywindow.window);
    }
  }

  // Whether the browser's process owns the window; a window's owner never changes,
  // so the answer is asked of the server once (it is on the path of every rename).
  bool browsers(Window w) {
    const pid_t browser = browser_pid_.load();
    if (browser <= 0) return false;
    auto known = owners_.find(w);
    if (known != owners_.end() && known->second > 0) return known->second == browser;
    const pid_t pid = pid_of(w);
    if (pid > 0) owners_[w] = pid;
    return pid == browser;
  }

  pid_t pid_of(Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(display_.get(), w, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
  }

  std::optional<std::string> title_of(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> title;
    if (XGetWindowProperty(display_.get(), w, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 8) {
      title = std::string(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return title;
  }

  // `property`: the name that changed; 0 to look at both.
  void check(Window w, Atom property = 0) {
    if (!browsers(w)) return;
    std::optional<std::string> title = title_of(w, property ? property : net_wm_name_);
    if (!title && !property) title = title_of(w, wm_name_);
    if (!title) return;
    std::string wanted;
    {
      std::lock_guard lock(mutex_);
      if (auto m = markers_.find(*title); m != markers_.end()) {
        m->second.window = w;
        names_[w] = m->second.title;
        wanted = m->second.title;
        found_.notify_all();
      } else if (is_address_title(*title, hosts_)) {
        auto known = names_.find(w);
        wanted = known != names_.end() ? known->second : fallback_;
      } else {
        return;
      }
    }
    write_title(w, wanted);
  }

  void write_title(Window w, const std::string& title) {
    Display* d = display_.get();
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int n = static_cast<int>(title.size());
    XChangeProperty(d, w, net_wm_name_, utf8_, 8, PropModeReplace, bytes, n);
    XChangeProperty(d, w, wm_name_, utf8_, 8, PropModeReplace, bytes, n);
    XFlush(d);
  }

  X11Display display_;  // the guard thread's alone once it runs
  const std::vector<std::string> hosts_;
  const std::string fallback_;
  Atom net_wm_name_ = 0, wm_name_ = 0, utf8_ = 0, pid_atom_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<pid_t> browser_pid_{-1};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable found_;      // a marker's window was seen (with mutex_)
  std::map<Window, std::string> names_;  // guarded by mutex_
  std::map<std::string, Marker> markers_;  // guarded by mutex_
  std::map<Window, pid_t> owners_;        // the guard thread's
  std::thread thread_;
};

}  // namespace

std::unique_ptr<WindowTitleGuard> WindowTitleGuard::start(std::vector<std::string> hosts, std::string fallback_title) {
  X11Display display = X11Display::open();
  if (!display) return nullptr;
  return std::make_unique<XTitleGuard>(std::move(display), std::move(hosts), std::move(fallback_title));
}

}  // namespace vantelor
