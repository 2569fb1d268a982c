#include "platform/shell/window_registry.h"

#include <algorithm>

namespace vantelor {

void WindowRegistry::set_host(ShellHost host) { host_ = std::move(host); }

Status WindowRegistry::add(const ShellWindowPtr& window) {
  std::lock_guard lock(mutex_);
  for (auto& w : windows_) {
    if (w->label() == window->label()) {
      return fail("a window with label `" + window->label() + "` already exists");
    }
  }
  windows_.push_back(window);
  return done();
}

ShellWindowPtr WindowRegistry::get(const std::string& label) {
  std::lock_guard lock(mutex_);
  for (auto& w : windows_) {
    if (w->label() == label) return w;
  }
  return nullptr;
}

std::vector<ShellWindowPtr> WindowRegistry::all() {
  std::lock_guard lock(mutex_);
  return windows_;
}

void WindowRegistry::remove(const ShellWindow* window) {
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    const auto before = windows_.size();
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.get() == window; }),
                   windows_.end());
    last = before != windows_.size() && windows_.empty();
  }
  if (last && host_.on_last_window_gone) post(host_.on_last_window_gone);
}

void WindowRegistry::post(std::function<void()> job) const {
  if (host_.post) {
    host_.post(std::move(job));
  } else {
    job();
  }
}

void WindowRegistry::request_close(const ShellWindowPtr& window) {
  post([this, window] {
    if (!window->alive()) return;
    WindowEvent event{WindowEventKind::CloseRequested, {}, {}, false};
    if (host_.on_window_event) host_.on_window_event(window, event);
    // A page that listens decides itself and destroys its window when done.
    if (event.prevent_close || window->snapshot().page_handles_close) return;
    window->destroy();
  });
}

void WindowRegistry::notify(const ShellWindowPtr& window, WindowEvent event) {
  post([this, window, event]() mutable {
    if (host_.on_window_event) host_.on_window_event(window, event);
  });
}

void WindowRegistry::set_work_area(WindowPosition origin, WindowSize size) {
  std::lock_guard lock(mutex_);
  work_origin_ = origin;
  work_size_ = size;
}

std::pair<WindowPosition, WindowSize> WindowRegistry::work_area() const {
  std::lock_guard lock(mutex_);
  return {work_origin_, work_size_};
}

WindowPosition WindowRegistry::centred(WindowSize size) const {
  std::lock_guard lock(mutex_);
  return {work_origin_.x + std::max(0, (work_size_.width - size.width) / 2),
          work_origin_.y + std::max(0, (work_size_.height - size.height) / 2)};
}

// ---- RecordedWindow --------------------------------------------------------

RecordedWindow::RecordedWindow(const WindowOptions& o, WindowRegistry& registry)
    : registry_(registry), label_(o.label) {
  state_.label = o.label;
  state_.url = o.url;
  state_.title = o.title;
  state_.size = o.size;
  state_.min_size = o.min_size;
  state_.size = clamp(o.size);
  state_.position = o.position ? *o.position : o.centered ? registry.centred(o.size) : WindowPosition{};
  state_.visible = o.visible;
  state_.focused = o.visible && o.focused;
  state_.resizable = o.resizable;
  state_.decorations = o.decorations;
  state_.transparent = o.transparent;
  state_.always_on_top = o.always_on_top;
  state_.skip_taskbar = o.skip_taskbar;
}

bool RecordedWindow::alive() const {
  std::lock_guard lock(mutex_);
  return !state_.destroyed;
}

WindowSnapshot RecordedWindow::snapshot() const {
  std::lock_guard lock(mutex_);
  return state_;
}

Status RecordedWindow::gone() const {
  if (!alive()) return fail(kWindowGone);
  return done();
}

WindowSize RecordedWindow::clamp(WindowSize size) const {
  if (state_.min_size) {
    size.width = std::max(size.width, state_.min_size->width);
    size.height = std::max(size.height, state_.min_size->height);
  }
  return size;
}

Status RecordedWindow::show() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_show(); !e) return e;
  std::lock_guard lock(mutex_);
  state_.visible = true;
  state_.minimized = false;
  return done();
}

Status RecordedWindow::hide() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_hide(); !e) return e;
  std::lock_guard lock(mutex_);
  state_.visible = false;
  state_.focused = false;
  return done();
}

Status RecordedWindow::set_focus() {
  if (auto e = gone(); !e) return e;
  if (auto e = apply_focus(); !e) return e;
  {
    std::lock_guard lock(mutex_);
    // A hidden window takes the focus only once shown, as on a desktop.
    if (!state_.visible) return done();
    if (state_.focused) return done();
    state_.focused = true;
  }
  for (auto& other : registry_.all()) {
    if (other.get() != this) {
      if (auto* rec = dynamic_cast<RecordedWindow*>(other.get())) rec->observed_focus(false);
    }
  }
  registry_.notify(shared_from_this(), {WindowEventKind::Focused, {}, {}, false});
  return done();
}

Status RecordedWindow::set_size(WindowSize size) {
  std::unique_lock op(op_mutex_);
  if (auto e = gone(); !e) return e;
  WindowPosition position;
  {
    std::lock_guard lock(mutex_);
    size = clamp(size);
    position = state_.position;
  }
  if (auto e = apply_bounds(position, size); !e) return e;
  {
    std::lock_guard lock(mutex_);
    if (state_.size == size) return done();
    state_.size = size;
  }
  registry_.notify(shared_from_this(), {WindowEventKind::Resized, size, {}, false});
  return done();
}

Status RecordedWindow::set_position(WindowPosition position) {
  std::unique_lock op(op_mutex_);
  if (auto e = gone(); !e) return e;
  WindowSize size;
  {
    std::lock_guard lock(mutex_);
    size = state_.size;
  }
  if (auto e = apply_bounds(position, size); !e) return e;
  {
    std::lock_guard lock(mutex_);
    if (state_.position == position) return done();
    state_.position = position;
  }
  registry_.notify(shared_from_this(), {WindowEventKind::Moved, {}, position, false});
  return done();
}

Status RecordedWindow::set_title(const std::string& title) {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_title(title); !e) return e;
  std::lock_guard lock(mutex_);
  state_.title = title;
  return done();
}

Status RecordedWindow::set_always_on_top(bool on) {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_always_on_top(on); !e) return e;
  std::lock_guard lock(mutex_);
  state_.always_on_top = on;
  return done();
}

Status RecordedWindow::configure_overlay() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_overlay(); !e) return e;
  std::lock_guard lock(mutex_);
  state_.overlay = true;
  state_.always_on_top = true;
  state_.skip_taskbar = true;
  return done();
}

Status RecordedWindow::set_capture_excluded(bool on) {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  std::lock_guard lock(mutex_);
  state_.capture_excluded = on;
  return done();
}

Status RecordedWindow::minimize() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_minimized(true); !e) return e;
  std::lock_guard lock(mutex_);
  state_.minimized = true;
  state_.focused = false;
  return done();
}

Status RecordedWindow::unminimize() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_minimized(false); !e) return e;
  std::lock_guard lock(mutex_);
  state_.minimized = false;
  return done();
}

Status RecordedWindow::maximize() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_maximized(true); !e) return e;
  std::lock_guard lock(mutex_);
  state_.maximized = true;
  return done();
}

Status RecordedWindow::unmaximize() {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_maximized(false); !e) return e;
  std::lock_guard lock(mutex_);
  state_.maximized = false;
  return done();
}

Status RecordedWindow::close() {
  if (auto e = gone(); !e) return e;
  registry_.request_close(shared_from_this());
  return done();
}

Status RecordedWindow::destroy() {
  {
    std::lock_guard lock(mutex_);
    if (state_.destroyed) return fail(kWindowGone);
    state_.destroyed = true;
    state_.visible = false;
    state_.focused = false;
  }
  apply_destroy();
  auto self = shared_from_this();
  registry_.remove(this);
  registry_.notify(self, {WindowEventKind::Destroyed, {}, {}, false});
  return done();
}

void RecordedWindow::vanished() {
  {
    std::lock_guard lock(mutex_);
    if (state_.destroyed) return;
    state_.destroyed = true;
    state_.visible = false;
    state_.focused = false;
  }
  auto self = shared_from_this();
  registry_.remove(this);
  registry_.notify(self, {WindowEventKind::Destroyed, {}, {}, false});
}

Status RecordedWindow::run_script(const std::string& name, const std::string& source) {
  std::lock_guard op(op_mutex_);
  if (auto e = gone(); !e) return e;
  if (auto e = apply_script(source); !e) return e;
  std::lock_guard lock(mutex_);
  state_.scripts_run.push_back(name);
  return done();
}

void RecordedWindow::set_page_handles_close(bool on) {
  std::lock_guard lock(mutex_);
  state_.page_handles_close = on;
}

void RecordedWindow::on_page_load(std::function<void(ShellWindow&, PageLoadStage)> hook) {
  std::lock_guard lock(mutex_);
  hooks_.push_back(std::move(hook));
}

void RecordedWindow::page_load(PageLoadStage stage) {
  {
    std::lock_guard lock(mutex_);
    if (state_.destroyed) return;
    if (stage == PageLoadStage::Finished) ++state_.page_loads;
  }
  // The hooks are read on the shell queue, so a builder that adds its hook right
  // after creating the window still hears the first load.
  auto self = shared_from_this();
  registry_.post([self, stage] {
    std::vector<std::function<void(ShellWindow&, PageLoadStage)>> hooks;
    {
      std::lock_guard lock(self->mutex_);
      if (self->state_.destroyed) return;
      hooks = self->hooks_;
    }
    for (auto& h : hooks) h(*self, stage);
  });
}

void RecordedWindow::observed_geometry(WindowPosition position, WindowSize size) {
  bool moved = false, resized = false;
  {
    std::lock_guard lock(mutex_);
    moved = !(state_.position == position);
    resized = !(state_.size == size);
    state_.position = position;
    state_.size = size;
  }
  if (moved) registry_.notify(shared_from_this(), {WindowEventKind::Moved, {}, position, false});
  if (resized) registry_.notify(shared_from_this(), {WindowEventKind::Resized, size, {}, false});
}

void RecordedWindow::observed_focus(bool focused) {
  {
    std::lock_guard lock(mutex_);
    if (state_.focused == focused || state_.destroyed) return;
    state_.focused = focused;
  }
  registry_.notify(shared_from_this(), {focused ? WindowEventKind::Focused : WindowEventKind::Unfocused, {}, {}, false});
}

}  // namespace vantelor
