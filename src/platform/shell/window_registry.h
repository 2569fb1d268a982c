#pragma once
// What both shell backends share: the live windows by label, the recorded state of
// each window, and the close-request and last-window rules. A backend derives its
// window from RecordedWindow and overrides the apply_* steps that touch a real
// window; the record is updated only when the step succeeded.
#include "platform/shell/shell_backend.h"

#include <mutex>
#include <utility>

namespace vantelor {

class WindowRegistry {
 public:
  void set_host(ShellHost host);
  const ShellHost& host() const { return host_; }

  // Fails with the duplicate-label text when a live window has the label.
  Status add(const ShellWindowPtr& window);
  ShellWindowPtr get(const std::string& label);
  std::vector<ShellWindowPtr> all();
  // Drops the window; when it was the last, the host hears so on the shell queue.
  void remove(const ShellWindow* window);

  void post(std::function<void()> job) const;
  // On the shell queue: the core's handler, then, unless it or the page keeps the
  // window, the window is destroyed.
  void request_close(const ShellWindowPtr& window);
  void notify(const ShellWindowPtr& window, WindowEvent event);

  // The primary monitor's work area, for centred windows.
  void set_work_area(WindowPosition origin, WindowSize size);
  WindowPosition centred(WindowSize size) const;
  std::pair<WindowPosition, WindowSize> work_area() const;

 private:
  ShellHost host_;  // immutable after set_host
  mutable std::mutex mutex_;
  std::vector<ShellWindowPtr> windows_;  // guarded by mutex_
  WindowPosition work_origin_{0, 0};      // guarded by mutex_
  WindowSize work_size_{1920, 1080};      // guarded by mutex_
};

class RecordedWindow : public ShellWindow, public std::enable_shared_from_this<RecordedWindow> {
 public:
  RecordedWindow(const WindowOptions& options, WindowRegistry& registry);

  const std::string& label() const override { return label_; }
  bool alive() const override;
  WindowSnapshot snapshot() const override;

  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status set_size(WindowSize size) override;
  Status set_position(WindowPosition position) override;
  Status set_title(const std::string& title) override;
  Status set_always_on_top(bool on) override;
  Status configure_overlay() override;
  Status set_capture_excluded(bool on) override;
  Status minimize() override;
  Status unminimize() override;
  Status maximize() override;
  Status unmaximize() override;
  Status close() override;
  Status destroy() override;
  Status run_script(const std::string& name, const std::string& source) override;
  void set_page_handles_close(bool on) override;
  void on_page_load(std::function<void(ShellWindow&, PageLoadStage)> hook) override;

  // A page load seen by the backend: counted, then the hooks run on the shell queue.
  void page_load(PageLoadStage stage);
  // The window went away outside the core's control (the browser closed it).
  void vanished();
  // The real window moved or was resized by the user or the window manager.
  void observed_geometry(WindowPosition position, WindowSize size);
  void observed_focus(bool focused);

 protected:
  // Backend steps; the default (headless) does nothing and succeeds.
  virtual Status apply_show() { return done(); }
  virtual Status apply_hide() { return done(); }
  virtual Status apply_focus() { return done(); }
  virtual Status apply_bounds(WindowPosition, WindowSize) { return done(); }
  virtual Status apply_title(const std::string&) { return done(); }
  virtual Status apply_always_on_top(bool) { return done(); }
  virtual Status apply_overlay() { return done(); }
  virtual Status apply_minimized(bool) { return done(); }
  virtual Status apply_maximized(bool) { return done(); }
  virtual Status apply_script(const std::string&) { return done(); }
  virtual void apply_destroy() {}

  WindowRegistry& registry_;
  // Held across one operation (the backend step and the record's update), so a
  // backend replaying the record never interleaves with a show or hide.
  std::mutex op_mutex_;
  mutable std::mutex mutex_;
  WindowSnapshot state_;  // guarded by mutex_

 private:
  Status gone() const;
  // Size clamped to the minimum size, like a window manager does.
  WindowSize clamp(WindowSize size) const;

  const std::string label_;
  std::vector<std::function<void(ShellWindow&, PageLoadStage)>> hooks_;  // guarded by mutex_
};

}  // namespace vantelor
