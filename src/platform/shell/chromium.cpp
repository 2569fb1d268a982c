// The Chromium shell: every window is a Chromium app window (--app=) of one
// browser process per run, with its own profile in the application's data folder,
// driven over the DevTools protocol on a pipe. Geometry goes through the protocol;
// keep-above and the frame through EWMH hints on X11.
//
// The browser's life is the core's, not its windows': it starts with no window and
// is kept alive without one, so a swap (terms to main, main to the library) never
// ends it between the old window's close and the new one's arrival. Each app
// window is a hand-over launch into it, which exits once the browser has the
// address. The browser ends with the core: at shutdown, through its parent-death
// signal, and through the pipe's close when the core dies. What an earlier run
// left holding the profile is ended before the browser starts, since it would
// take the hand-overs instead.
//
// What Chromium can't do, and the stand-ins used here:
// - A window built hidden: the app window is opened and minimised at once (its page
//   must load to ask to be shown); show restores it.
// - Refusing a user's close: the window manager's close ends the app window before
//   the core hears of it. The core still gets the close request; when it refuses,
//   the window stays recorded, hidden, and its app window is opened again on show.
// - Transparency and the acrylic backdrop: app windows always paint an opaque
//   background; the flag is recorded and otherwise ignored.
// A browser that crashes is started again, after a pause that grows with each crash,
// and each window is opened once more.
#include "base/url_codec.h"
#include "platform/shell/cdp_pipe.h"
#include "platform/shell/file_dialog.h"
#include "platform/shell/gpu_path.h"
#include "platform/shell/opener.h"
#include "platform/shell/shell_backend.h"
#include "platform/shell/status_notifier.h"
#include "platform/shell/window_registry.h"
#include "platform/shell/work_area.h"
#include "base/logger.h"
#include "process/stray_processes.h"
// Last: Xlib names its own result type with a macro `Status`, which would take the
// place of the window operations' Status below; nothing here uses Xlib's.
#include "platform/shell/ewmh.h"
#include "platform/shell/overlay.h"
#include "platform/shell/title_guard.h"
#include "platform/x11_display.h"
#undef Status

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <random>

namespace vantelor {
namespace {

// A DevTools reply's failure as the outcome of the window operation that sent it.
Status reply_status(const CdpPipe::Reply& reply) {
  if (!reply) return fail(reply.error());
  return done();
}

using CdpJson = nlohmann::json;

class ChromiumShell;

class ChromiumWindow final : public RecordedWindow {
 public:
  ChromiumWindow(const WindowOptions& o, WindowRegistry& registry, ChromiumShell& shell)
      : RecordedWindow(o, registry), shell_(shell), placed_(o.position || o.centered) {}

  // The live app window behind the record; empty while none is attached.
  struct Link {
    std::string target_id;
    std::string session_id;
    int window_id = 0;
    unsigned long x_window = 0;
  };
  Link link() const {
    std::lock_guard lock(link_mutex_);
    return link_;
  }
  void set_link(Link l) {
    std::lock_guard lock(link_mutex_);
    link_ = std::move(l);
  }
  Outcome<std::string> evaluate(const std::string& expression) override;
  WindowSnapshot snapshot() const override {
    WindowSnapshot s = RecordedWindow::snapshot();
    s.native_window = link().x_window;
    return s;
  }
  std::unique_lock<std::mutex> lock_operations() { return std::unique_lock(op_mutex_); }
  bool closing_by_core() const { return closing_by_core_.load(); }
  void set_closing_by_core() { closing_by_core_ = true; }
  // A launch for this window is under way: its app window will come by itself.
  bool opening() const { return opening_.load(); }
  void set_opening(bool on) { opening_ = on; }
  // Where the window goes; nothing while the desktop has yet to place it (a window
  // built at "the system's position"), whose place is then read back.
  std::optional<WindowPosition> place() const {
    if (!placed_) return std::nullopt;
    return snapshot().position;
  }
  bool placed() const { return placed_.load(); }
  // Where the desktop or the user put the window: kept for its later opens.
  void learn_place(WindowPosition position) {
    observed_geometry(position, snapshot().size);
    placed_ = true;
  }

 protected:
  Status apply_show() override;
  Status apply_hide() override;
  Status apply_focus() override;
  Status apply_bounds(WindowPosition p, WindowSize s) override;
  Status apply_title(const std::string& title) override;
  Status apply_always_on_top(bool on) override;
  Status apply_overlay() override;
  Status apply_minimized(bool on) override;
  Status apply_maximized(bool on) override;
  Status apply_script(const std::string& source) override;
  void apply_destroy() override;

 private:
  ChromiumShell& shell_;
  mutable std::mutex link_mutex_;
  Link link_;  // guarded by link_mutex_
  std::atomic<bool> closing_by_core_{false};
  std::atomic<bool> placed_;
  std::atomic<bool> opening_{false};
};

class ChromiumShell final : public ShellBackend {
 public:
  explicit ChromiumShell(ChromiumShellOptions options) : options_(std::move(options)) {
    display_ = X11Display::open();
    if (display_) {
      title_guard_ = WindowTitleGuard::start({"127.0.0.1", "localhost"}, kApplicationName);
    } else {
      LOG_WARN("[SHELL] No X display: keep-above and frame hints are not applied");
    }
  }

  ~ChromiumShell() override { shutdown(); }

  void set_host(ShellHost host) override { registry_.set_host(std::move(host)); }

  bool set_page_session(const PageSession& session) override {
    std::lock_guard lock(mutex_);
    session_ = session;
    return true;
  }

  WindowBuild create_window(const WindowOptions& requested) override {
    WindowOptions options = requested;
    // Read afresh: a panel may have come or gone since the last window.
    const ScreenArea area = work_area();
    registry_.set_work_area(area.origin, area.size);
    if (!options.position && !options.centered) {
      std::lock_guard lock(mutex_);
      if (auto known = places_.find(options.label); known != places_.end()) {
        options.position = keep_inside(known->second, options.size, area);
      }
    }
    auto window = std::make_shared<ChromiumWindow>(options, registry_, *this);
    if (auto added = registry_.add(window); !added) return {nullptr, added.error()};
    if (auto opened = open_app_window(*window); !opened) {
      registry_.remove(window.get());
      return {nullptr, opened.error()};
    }
    // The window is answered once its page exists in the browser, so what the
    // caller does next (closing the window this one replaces) finds it there.
    if (!wait_for_target(*window, kTargetLimit)) {
      LOG_WARN("[SHELL] The {} window has not appeared yet; it is shown when it does", options.label);
    }
    return {window, {}};
  }

  ShellWindowPtr get_window(const std::string& label) override { return registry_.get(label); }
  std::vector<ShellWindowPtr> windows() override { return registry_.all(); }

  // The tray is kept as a model (what the core and the control surface read) and
  // shown as a StatusNotifierItem where the desktop has a tray host.
  Status create_tray(const TrayOptions& options) override {
    {
      std::lock_guard lock(mutex_);
      if (tray_.exists) return fail("tray exists");
      tray_ = {true, false, options.tooltip, options.menu, std::nullopt};
    }
    auto item = std::make_unique<StatusNotifierTray>(options, tray_events());
    std::lock_guard lock(mutex_);
    tray_item_ = std::move(item);
    return done();
  }
  Status set_tray_menu(const std::vector<TrayMenuItem>& menu) override {
    std::lock_guard lock(mutex_);
    if (!tray_.exists) return fail("tray not found");
    tray_.menu = menu;
    if (tray_item_) tray_item_->set_menu(menu);
    return done();
  }
  TraySnapshot tray() override {
    std::lock_guard lock(mutex_);
    TraySnapshot s = tray_;
    if (tray_item_) s.missing_host = tray_item_->missing();
    s.shown_on_screen = tray_item_ && !s.missing_host;
    return s;
  }

  DialogAnswer file_dialog(const DialogOptions& options) override {
    {
      std::lock_guard lock(mutex_);
      if (!scripted_dialogs_.empty()) {
        DialogAnswer answer{std::move(scripted_dialogs_.front()), {}};
        scripted_dialogs_.pop_front();
        return answer;
      }
    }
    return dialogs_.show(options);
  }

  bool script_dialog_answer(std::optional<std::vector<std::string>> paths) override {
    std::lock_guard lock(mutex_);
    scripted_dialogs_.push_back(std::move(paths));
    return true;
  }

  Outcome<std::string> gpu_features() override {
    auto r = call("SystemInfo.getInfo", CdpJson::object());
    if (!r) return fail(r.error());
    return (*r)["gpu"].value("featureStatus", CdpJson::object()).dump();
  }

  Status open_url(const std::string& url) override { return open_with_default_handler(*opener_, url); }
  Status open_path(const std::string& path) override { return open_with_default_handler(*opener_, path); }
  Status reveal_path(const std::string& path) override { return reveal_with_file_manager(*opener_, path); }

  void shutdown() override {
    if (shut_down_.exchange(true)) return;
    dialogs_.stop();
    targets_cv_.notify_all();
    std::shared_ptr<CdpPipe> pipe;
    std::vector<Handover> handovers;
    {
      std::lock_guard lock(mutex_);
      pipe = std::move(pipe_);
      handovers = std::move(handovers_);
      handover_watch_.cancel();
    }
    if (pipe) pipe->stop();
    std::unique_ptr<StatusNotifierTray> item;
    {
      std::lock_guard lock(mutex_);
      item = std::move(tray_item_);
    }
    item.reset();  // leaves the session bus
    handovers.clear();  // each ends its group and is reaped
    worker_.join();
    {
      std::lock_guard lock(launcher_mutex_);
      launcher_closed_ = true;
    }
    launcher_.join();
    // Renderers or helpers that left the browser's group still hold the profile.
    end_processes_with_argument(profile_argument(), std::chrono::seconds(2));
  }

  std::shared_ptr<CdpPipe> current_pipe() {
    std::lock_guard lock(mutex_);
    return pipe_;
  }

  // ---- used by ChromiumWindow ----
  CdpPipe::Reply call(const std::string& method, CdpJson params, const std::string& session = {}) {
    std::shared_ptr<CdpPipe> pipe;
    {
      std::lock_guard lock(mutex_);
      pipe = pipe_;
    }
    if (!pipe) return fail("browser not running");
    return pipe->call(method, std::move(params), session);
  }

  Display* display() { return display_.get(); }
  std::mutex& x_mutex() { return x_mutex_; }

  // Opens the record's app window: a hand-over launch into the browser, which is
  // started first when it does not run.
  Status open_app_window(ChromiumWindow& window) {
    const WindowSnapshot s = window.snapshot();
    window.set_opening(true);
    if (auto running = ensure_browser(); !running) {
      window.set_opening(false);
      return running;
    }
    // The browser drops its session cookies when its last window closes, though it
    // runs on: each window is given the session again before it opens.
    if (auto pipe = current_pipe()) {
      if (auto session = apply_page_session(*pipe); !session) {
        window.set_opening(false);
        LOG_ERROR("[SHELL] {}", session.error());
        return session;
      }
    }
    std::vector<std::string> argv = {options_.executable};
    const auto flags = browser_flags(gpu_path().value_or(GpuPath::Software));
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.push_back("--app=" + s.url);
    argv.push_back("--window-size=" + std::to_string(s.size.width) + "," + std::to_string(s.size.height));
    if (const auto at = window.place()) {
      argv.push_back("--window-position=" + std::to_string(at->x) + "," + std::to_string(at->y));
    }
    auto launched = on_launcher([&] {
      ChildSpec launch_settings;
      launch_settings.program = argv[0];
      launch_settings.args.assign(argv.begin() + 1, argv.end());
      launch_settings.capture_stdout = false;
      launch_settings.capture_stderr = false;
      launch_settings.stderr_file = options_.profile_dir + "/browser.log";
      launch_settings.parent_death_signal = SIGTERM;
      return ChildProcess::spawn(launch_settings);
    });
    if (!launched || !*launched) {
      window.set_opening(false);
      if (!launched) return fail("shell is shutting down");
      return fail("Failed to start " + options_.executable + ": " + launched->error());
    }
    std::lock_guard lock(mutex_);
    reap_handovers();
    handovers_.push_back({std::move(**launched), std::chrono::steady_clock::now()});
    watch_handovers();
    return done();
  }

  // Until the window's page target exists (or the window is gone, or the limit).
  bool wait_for_target(ChromiumWindow& window, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return targets_cv_.wait_for(lock, limit, [&] {
      return shut_down_ || !window.alive() || !window.link().target_id.empty() || !window.opening();
    }) && !window.link().target_id.empty();
  }

 private:
  static constexpr std::chrono::milliseconds kTargetLimit{45000};
  // A busy machine takes many seconds to start a browser.
  static constexpr std::chrono::milliseconds kBrowserReadyLimit{60000};
  // A hand-over normally ends within seconds; one that runs on has become a
  // browser of its own (ours was gone), which nobody would end.
  static constexpr std::chrono::seconds kHandoverLimit{90};

  // The item's events, handed to the core's shell queue.
  StatusNotifierTray::Events tray_events() {
    StatusNotifierTray::Events e;
    e.activate = [this] {
      if (auto cb = registry_.host().on_tray_icon) registry_.post([cb] { cb(TrayIconEvent::Activate); });
    };
    e.menu_item = [this](const std::string& id) {
      if (auto cb = registry_.host().on_tray_menu) registry_.post([cb, id] { cb(id); });
    };
    e.host_changed = [this](std::optional<std::string> missing) {
      if (auto cb = registry_.host().on_tray_host) registry_.post([cb, missing] { cb(missing); });
    };
    return e;
  }

  std::string profile_argument() const { return "--user-data-dir=" + options_.profile_dir; }

  // Runs f on the launcher thread and answers its result. Children start there
  // because their parent-death signal is tied to the thread that started them,
  // and that thread lives as long as the shell.
  // Nothing once the shell is shutting down.
  template <class F>
  auto on_launcher(F f) -> std::optional<std::invoke_result_t<F>> {
    std::packaged_task<std::invoke_result_t<F>()> task(std::move(f));
    auto result = task.get_future();
    {
      std::lock_guard lock(launcher_mutex_);
      if (launcher_closed_) return std::nullopt;
      boost::asio::post(launcher_, [&task] { task(); });
    }
    return result.get();
  }

  // With mutex_ held. A hand-over ends as soon as the browser has its window; until
  // it is reaped it stays a zombie, so it is looked at every 250 ms while any runs.
  void watch_handovers() {
    if (handover_watch_armed_ || shut_down_) return;
    handover_watch_armed_ = true;
    handover_watch_.expires_after(std::chrono::milliseconds(250));
    handover_watch_.async_wait([this](const boost::system::error_code&) {
      std::lock_guard lock(mutex_);
      handover_watch_armed_ = false;
      reap_handovers();
      if (!handovers_.empty()) watch_handovers();
    });
  }

  // With mutex_ held: forgets finished hand-overs, ends overdue ones.
  void reap_handovers() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Handover> keep;
    for (Handover& h : handovers_) {
      if (auto exit = h.child.wait_for(std::chrono::milliseconds(0))) {
        if (!exit->success()) LOG_WARN("[SHELL] A window launch ended with {}", exit->describe());
        continue;
      }
      if (now - h.started > kHandoverLimit) {
        LOG_WARN("[SHELL] A window launch did not hand over to the browser; ending it");
        continue;  // its destructor ends the group
      }
      keep.push_back(std::move(h));
    }
    handovers_ = std::move(keep);
  }

  // Starts the browser unless it runs: no window of its own, kept alive without
  // windows, ready once it answers over the pipe.
  Status ensure_browser() {
    std::lock_guard start(start_mutex_);
    {
      std::lock_guard lock(mutex_);
      if (shut_down_) return fail("shell is shutting down");
      if (pipe_ && pipe_->running()) return done();
    }
    if (const std::size_t n = end_processes_with_argument(profile_argument(), std::chrono::seconds(3))) {
      LOG_WARN("[SHELL] Ended {} browser processes left holding the profile", n);
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.profile_dir, ec);
    std::optional<GpuPath> known = gpu_path();
    auto started = start_browser(known.value_or(GpuPath::Hardware));
    if (!started && !known) {
      // A driver that brings the browser down is no GPU to use.
      LOG_WARN("[SHELL] The browser did not start free to use the GPU; starting it on the software path");
      known = GpuPath::Software;
      {
        std::lock_guard lock(mutex_);
        gpu_path_ = known;
      }
      started = start_browser(GpuPath::Software);
    }
    if (!started) return fail(started.error());
    std::shared_ptr<CdpPipe> pipe = std::move(*started);
    if (!known) {
      // Asked once per run, of a browser free to use the GPU; one that finds none
      // is started again on the software path.
      const GpuPath found = probe_gpu_path(*pipe);
      {
        std::lock_guard lock(mutex_);
        gpu_path_ = found;
      }
      LOG_INFO("[SHELL] The browser draws on {}", gpu_path_name(found));
      if (found == GpuPath::Software) {
        pipe->stop();
        auto again = start_browser(GpuPath::Software);
        if (!again) return fail(again.error());
        pipe = std::move(*again);
      }
    }
    if (auto r = pipe->call("Target.setDiscoverTargets", {{"discover", true}}); !r) {
      LOG_WARN("[SHELL] Target discovery failed: {}", r.error());
    }
    if (auto session = apply_page_session(*pipe); !session) {
      pipe->stop();
      LOG_ERROR("[SHELL] {}", session.error());
      return session;
    }
    std::unique_lock lock(mutex_);
    if (shut_down_) {
      lock.unlock();
      pipe->stop();
      return fail("shell is shutting down");
    }
    if (title_guard_) title_guard_->set_browser_pid(pipe->pid());
    pipe_ = std::move(pipe);
    return done();
  }

  // One browser process on the pipe, answering; its windows come later.
  Outcome<std::shared_ptr<CdpPipe>> start_browser(GpuPath path) {
    const int generation = ++generation_;
    auto pipe = std::make_shared<CdpPipe>(
        [this](const std::string& m, const CdpJson& p, const std::string& sid) { on_event(m, p, sid); },
        [this, generation] { boost::asio::post(worker_, [this, generation] { on_browser_exit(generation); }); });
    std::vector<std::string> argv = {options_.executable, "--remote-debugging-pipe", "--no-startup-window",
                                     "--keep-alive-for-test"};
    const auto flags = browser_flags(path);
    argv.insert(argv.end(), flags.begin(), flags.end());
    auto started = on_launcher([&] { return pipe->start(argv, options_.profile_dir + "/browser.log"); });
    if (!started) return fail("shell is shutting down");
    if (!*started) {
      LOG_ERROR("[SHELL] {}", started->error());
      return fail(started->error());
    }
    auto ready = pipe->call("Browser.getVersion", CdpJson::object(), {}, kBrowserReadyLimit);
    if (!ready) {
      pipe->stop();
      LOG_ERROR("[SHELL] Chromium did not start: {}", ready.error());
      return fail("Chromium did not start: " + ready.error());
    }
    return pipe;
  }

  // What the browser says of its GPU; a browser that cannot say is taken to have none.
  static GpuPath probe_gpu_path(CdpPipe& pipe) {
    auto info = pipe.call("SystemInfo.getInfo", CdpJson::object());
    if (!info) {
      LOG_WARN("[SHELL] The browser did not report its GPU ({}); drawing in software", info.error());
      return GpuPath::Software;
    }
    const CdpJson& gpu = (*info)["gpu"];
    const CdpJson features = gpu.is_object() ? gpu.value("featureStatus", CdpJson::object()) : CdpJson::object();
    LOG_INFO("[SHELL] The browser's GPU features: {}", features.dump());
    return gpu_path_from_features(features);
  }

  // The path chosen by the setting or found earlier in this run; nothing before the first start.
  std::optional<GpuPath> gpu_path() {
    if (options_.gpu_forced) return options_.gpu_forced;
    std::lock_guard lock(mutex_);
    return gpu_path_;
  }

  // Before any window opens: its first request already carries the cookie, so no
  // address needs the token; and the pages' own origin, no other, may use the
  // microphone and camera without the browser's prompt, which a small window would
  // cut off.
  Status apply_page_session(CdpPipe& pipe) {
    PageSession session;
    {
      std::lock_guard lock(mutex_);
      session = session_;
    }
    if (session.origin.empty()) return done();  // pages of no server of ours
    const CdpJson cookie = {{"name", session.cookie_name}, {"value", session.cookie_value},
                            {"url", session.origin + "/"}, {"path", "/"},
                            {"httpOnly", true}, {"secure", false}, {"sameSite", "Strict"}};
    if (auto r = pipe.call("Storage.setCookies", {{"cookies", CdpJson::array({cookie})}}); !r) {
      return fail("The browser did not take the session cookie: " + r.error());
    }
    auto granted = pipe.call("Browser.grantPermissions",
                             {{"origin", session.origin}, {"permissions", {"audioCapture", "videoCapture"}}});
    if (!granted) LOG_WARN("[SHELL] Microphone and camera were not granted to the pages: {}", granted.error());
    return done();
  }

  std::vector<std::string> browser_flags(GpuPath path) const {
    std::vector<std::string> f = {"--user-data-dir=" + options_.profile_dir};
    const auto gpu = gpu_path_flags(path);
    f.insert(f.end(), gpu.begin(), gpu.end());
    for (const char* flag : {"--no-first-run",
                             "--no-default-browser-check",
                             "--disable-background-networking",
                             "--disable-component-update",
                             "--disable-sync",
                             "--disable-quic",
                             "--password-store=basic",
                             // The editor starts playing by itself when it opens; a browser
                             // would keep that start silent until the page's first gesture.
                             "--autoplay-policy=no-user-gesture-required"}) {
      f.emplace_back(flag);
    }
    if (options_.running_as_root) {
      f.push_back("--no-sandbox");
      f.push_back("--test-type");
    }
    return f;
  }

  std::shared_ptr<ChromiumWindow> window_by(std::function<bool(const ChromiumWindow::Link&)> pred) {
    for (auto& w : registry_.all()) {
      auto cw = std::static_pointer_cast<ChromiumWindow>(w);
      if (pred(cw->link())) return cw;
    }
    return nullptr;
  }

  // The label a page address names ("label=" in its query).
  static std::string label_of(const std::string& url) {
    const auto raw = query_param(url, "label");
    return raw ? percent_decode_lenient(*raw) : std::string();
  }

  // Reader thread: hand everything that calls back into the browser to the worker.
  void on_event(const std::string& method, const CdpJson& params, const std::string& session) {
    if (method == "Target.targetCreated" || method == "Target.targetInfoChanged") {
      const auto& info = params["targetInfo"];
      if (info.value("type", "") != "page") return;
      const std::string target = info.value("targetId", "");
      const std::string label = label_of(info.value("url", ""));
      if (label.empty()) return;
      auto w = registry_.get(label);
      if (!w) return;
      auto cw = std::static_pointer_cast<ChromiumWindow>(w);
      {
        std::lock_guard lock(mutex_);
        // A second page for a window that has one (a launch repeated by a user) is
        // not the window's.
        if (!cw->link().target_id.empty()) return;
        cw->set_link({target, {}, 0, 0});
        cw->set_opening(false);
      }
      targets_cv_.notify_all();
      boost::asio::post(worker_, [this, cw] { attach(cw); });
    } else if (method == "Target.targetDestroyed") {
      const std::string target = params.value("targetId", "");
      if (auto cw = window_by([&](const auto& l) { return l.target_id == target; })) {
        boost::asio::post(worker_, [this, cw] { on_app_window_gone(cw); });
      }
    } else if (method == "Page.loadEventFired") {
      if (auto cw = window_by([&](const auto& l) { return l.session_id == session; })) {
        cw->page_load(PageLoadStage::Finished);
        boost::asio::post(worker_, [this, cw] { restore_title(cw); });
      }
    } else if (method == "Page.frameStartedLoading") {
      if (auto cw = window_by([&](const auto& l) { return l.session_id == session; })) {
        cw->page_load(PageLoadStage::Started);
      }
    }
  }

  // Worker: attach to the new app window, then give it the record's state.
  void attach(const std::shared_ptr<ChromiumWindow>& cw) {
    auto link = cw->link();
    // A window built hidden goes out of sight first: until its page has drawn it
    // would show the browser's blank white. The rest of its record follows below.
    auto bounds = call("Browser.getWindowForTarget", {{"targetId", link.target_id}});
    if (bounds) link.window_id = bounds->value("windowId", 0);
    if (const WindowSnapshot s = cw->snapshot(); !s.visible || s.minimized) {
      // Its bounds first: a window restored from minimised keeps what it had then.
      set_bounds(link, cw->place(), s.size);
      set_state(link, "minimized");
    }
    auto r = call("Target.attachToTarget", {{"targetId", link.target_id}, {"flatten", true}});
    if (!r) {
      LOG_WARN("[SHELL] Cannot attach to the {} window: {}", cw->label(), r.error());
      return;
    }
    link.session_id = r->value("sessionId", "");
    cw->set_link(link);
    call("Page.enable", CdpJson::object(), link.session_id);
    link.x_window = find_x_window(*cw);
    {
      auto op = cw->lock_operations();
      cw->set_link(link);
      apply_record(*cw);
    }
    restore_title_now(*cw);
    auto ready = call("Runtime.evaluate", {{"expression", "document.readyState"}, {"returnByValue", true}},
                      link.session_id);
    if (ready && (*ready)["result"].value("value", "") == "complete") {
      cw->page_load(PageLoadStage::Finished);
    }
  }

  // The X window of an app window: its page's title is briefly set to a marker,
  // which the title guard recognises (and replaces by the window's title at once).
  unsigned long find_x_window(ChromiumWindow& cw) {
    if (!display_) return 0;
    static std::mt19937_64 rng(std::random_device{}());
    const std::string marker = "vantelor-window-" + std::to_string(rng());
    const auto link = cw.link();
    const auto set_marker = [&] {
      call("Runtime.evaluate", {{"expression", "document.title = " + CdpJson(marker).dump()}}, link.session_id);
    };
    if (title_guard_) {
      title_guard_->expect_marker(marker, cw.snapshot().title);
      // A navigation resets the title, so the marker is set again every second; a
      // busy machine may take several.
      for (int i = 0; i < 12; ++i) {
        set_marker();
        if (auto w = title_guard_->wait_marked(marker, std::chrono::seconds(1))) {
          restore_title_now(cw, *w);
          return *w;
        }
      }
      title_guard_->forget_marker(marker);
    } else {
      for (int i = 0; i < 400; ++i) {
        if (i % 33 == 0) set_marker();
        {
          std::lock_guard lock(x_mutex_);
          if (auto w = ewmh::find_by_title(display_.get(), marker)) {
            restore_title_now(cw, *w);
            return *w;
          }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    }
    restore_title_now(cw);
    LOG_WARN("[SHELL] The {} window was not found on the display", cw.label());
    return 0;
  }

  void restore_title_now(ChromiumWindow& cw, unsigned long x_window = 0) {
    const std::string title = cw.snapshot().title;
    name_x_window(x_window ? x_window : cw.link().x_window, title);
    call("Runtime.evaluate", {{"expression", "document.title = " + CdpJson(title).dump()}}, cw.link().session_id);
  }

 public:
  void name_x_window(unsigned long x_window, const std::string& title) {
    if (title_guard_ && x_window) title_guard_->name_window(x_window, title);
  }

 private:
  void restore_title(const std::shared_ptr<ChromiumWindow>& cw) { restore_title_now(*cw); }

  // Everything the record says, applied to the live window.
  void apply_record(ChromiumWindow& cw) {
    const WindowSnapshot s = cw.snapshot();
    const auto link = cw.link();
    if (display_ && link.x_window) {
      std::lock_guard lock(x_mutex_);
      if (!s.decorations) ewmh::set_undecorated(display_.get(), link.x_window);
      if (s.overlay) {
        x11_overlay::configure(display_.get(), link.x_window);
      } else {
        if (s.always_on_top) ewmh::set_above(display_.get(), link.x_window, true);
        if (s.skip_taskbar) x11_overlay::skip_taskbar(display_.get(), link.x_window);
      }
    }
    set_bounds(link, cw.place(), s.size);
    if (!cw.placed()) read_place(cw, link);
    bool hidden = !s.visible || s.minimized;
    if (hidden) set_state(link, "minimized");
    // A show or hide that arrived while this ran has applied itself to the window
    // already or will; make sure the last word is the record's.
    const WindowSnapshot now = cw.snapshot();
    const bool hidden_now = !now.visible || now.minimized;
    if (hidden_now != hidden) {
      if (hidden_now) {
        set_state(link, "minimized");
      } else {
        set_bounds(link, cw.place(), now.size);
      }
    }
  }

 public:
  // Without a position the window keeps the place it has.
  Status set_bounds(const ChromiumWindow::Link& link, std::optional<WindowPosition> p, WindowSize s) {
    if (!link.window_id) return done();  // applied once attached
    call("Browser.setWindowBounds", {{"windowId", link.window_id}, {"bounds", {{"windowState", "normal"}}}});
    CdpJson bounds = {{"width", s.width}, {"height", s.height}};
    if (p) {
      bounds["left"] = p->x;
      bounds["top"] = p->y;
    }
    return reply_status(call("Browser.setWindowBounds", {{"windowId", link.window_id}, {"bounds", bounds}}));
  }

  // Where the live window is, learnt for the window and for its label's later
  // windows; nothing is learnt of a window that is not in its normal state
  // unless the desktop has yet to place it.
  void read_place(ChromiumWindow& cw, const ChromiumWindow::Link& link) {
    if (!link.window_id) return;
    auto r = call("Browser.getWindowBounds", {{"windowId", link.window_id}});
    if (!r) return;
    const CdpJson& b = (*r)["bounds"];
    if (!b.is_object() || !b.contains("left") || !b.contains("top")) return;
    if (cw.placed() && b.value("windowState", "normal") != "normal") return;
    const WindowPosition at{b.value("left", 0), b.value("top", 0)};
    cw.learn_place(at);
    std::lock_guard lock(mutex_);
    places_[cw.label()] = at;
  }

  // The primary monitor less the desktop's panels; the registry's last one without a display.
  ScreenArea work_area() {
    if (!display_) {
      const auto [origin, size] = registry_.work_area();
      return {origin, size};
    }
    std::lock_guard lock(x_mutex_);
    const ewmh::Area monitor = ewmh::primary_area(display_.get());
    const auto desktop = ewmh::desktop_work_area(display_.get());
    std::optional<ScreenArea> reserved;
    if (desktop) reserved = ScreenArea{{desktop->x, desktop->y}, {desktop->width, desktop->height}};
    return usable_area({{monitor.x, monitor.y}, {monitor.width, monitor.height}}, reserved);
  }

  Status set_state(const ChromiumWindow::Link& link, const char* state) {
    if (!link.window_id) return done();
    return reply_status(
        call("Browser.setWindowBounds", {{"windowId", link.window_id}, {"bounds", {{"windowState", state}}}}));
  }

 private:
  // Worker: the app window went away. A close the core did not ask for is the
  // user's close request.
  void on_app_window_gone(const std::shared_ptr<ChromiumWindow>& cw) {
    cw->set_link({});
    if (cw->closing_by_core() || !cw->alive()) return;
    registry_.post([this, cw] {
      if (!cw->alive()) return;
      WindowEvent event{WindowEventKind::CloseRequested, {}, {}, false};
      if (registry_.host().on_window_event) registry_.host().on_window_event(cw, event);
      if (event.prevent_close) {
        (void)cw->hide();  // recorded hidden; show opens its app window again
      } else {
        cw->vanished();
      }
    });
  }

  // Worker: the browser ended without being asked: it crashed, since it never ends
  // by itself. Start it again after a pause that grows with each crash, and open
  // each window once more.
  void on_browser_exit(int generation) {
    if (shut_down_) return;
    std::shared_ptr<CdpPipe> gone;
    {
      std::lock_guard lock(mutex_);
      if (generation != generation_.load() || !pipe_) return;
      gone = std::move(pipe_);
    }
    gone->stop();
    auto open = registry_.all();
    for (auto& w : open) {
      auto cw = std::static_pointer_cast<ChromiumWindow>(w);
      cw->set_link({});
      cw->set_opening(false);
    }
    // Without windows the next window starts the browser.
    if (open.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_crash_ > std::chrono::minutes(2)) restarts_ = 0;
    last_crash_ = now;
    if (++restarts_ > 5) {
      LOG_ERROR("[SHELL] Chromium keeps ending; not starting it again");
      return;
    }
    LOG_WARN("[SHELL] Chromium ended unexpectedly; starting it again with {} windows", open.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(500) * (1 << (restarts_ - 1)));
    for (auto& w : open) {
      auto cw = std::static_pointer_cast<ChromiumWindow>(w);
      if (shut_down_ || !cw->alive()) continue;
      if (auto opened = open_app_window(*cw); !opened) {
        LOG_ERROR("[SHELL] Cannot reopen the {} window: {}", cw->label(), opened.error());
      }
    }
  }

  // What a window is called before the core has named it.
  static constexpr const char* kApplicationName = "Vantelor";

  const ChromiumShellOptions options_;
  WindowRegistry registry_;
  X11Display display_;
  std::unique_ptr<WindowTitleGuard> title_guard_;  // with a display
  std::mutex x_mutex_;  // the X connection is used from worker and command threads
  std::mutex start_mutex_;  // one browser start at a time
  std::mutex mutex_;
  std::condition_variable targets_cv_;  // a window's target arrived (with mutex_)
  std::shared_ptr<CdpPipe> pipe_;       // guarded by mutex_
  struct Handover {
    ChildProcess child;
    std::chrono::steady_clock::time_point started;
  };
  std::vector<Handover> handovers_;  // guarded by mutex_
  TraySnapshot tray_;                   // guarded by mutex_
  std::unique_ptr<StatusNotifierTray> tray_item_;  // guarded by mutex_; null without a tray
  PageSession session_;                 // guarded by mutex_
  std::atomic<int> generation_{0};      // of the current browser
  std::optional<GpuPath> gpu_path_;     // under mutex_: what the first browser of the run found
  std::map<std::string, WindowPosition> places_;  // under mutex_: where each label's window was last
  std::deque<std::optional<std::vector<std::string>>> scripted_dialogs_;  // guarded by mutex_; test control only
  NativeFileDialogs dialogs_;
  std::atomic<bool> shut_down_{false};
  int restarts_ = 0;                                // worker only
  std::chrono::steady_clock::time_point last_crash_;  // worker only
  std::unique_ptr<FileOpener> opener_ = make_file_opener(std::nullopt);
  boost::asio::thread_pool worker_{1};
  boost::asio::steady_timer handover_watch_{worker_};  // guarded by mutex_
  bool handover_watch_armed_ = false;                   // guarded by mutex_
  std::mutex launcher_mutex_;
  bool launcher_closed_ = false;  // guarded by launcher_mutex_
  boost::asio::thread_pool launcher_{1};
};

Status ChromiumWindow::apply_show() {
  const auto l = link();
  if (l.target_id.empty()) {
    // Still coming: it takes the record's state when it arrives.
    if (opening()) return done();
    // No app window (closed by the user while the core kept it): open it again.
    return shell_.open_app_window(*this);
  }
  if (auto e = shell_.set_bounds(l, place(), snapshot().size); !e) return e;
  if (shell_.display() && l.x_window) {
    std::lock_guard lock(shell_.x_mutex());
    ewmh::activate(shell_.display(), l.x_window);  // also lifts an iconified window
  }
  return done();
}

Status ChromiumWindow::apply_hide() {
  const auto l = link();
  // The user may have moved it: the next show puts it back there.
  shell_.read_place(*this, l);
  return shell_.set_state(l, "minimized");
}

Status ChromiumWindow::apply_focus() {
  const auto l = link();
  if (l.target_id.empty()) return done();
  shell_.call("Target.activateTarget", {{"targetId", l.target_id}});
  if (shell_.display() && l.x_window) {
    std::lock_guard lock(shell_.x_mutex());
    ewmh::activate(shell_.display(), l.x_window);
  }
  return done();
}

Status ChromiumWindow::apply_bounds(WindowPosition p, WindowSize s) {
  // A resize of a window the desktop has yet to place leaves its place to it.
  if (!placed_ && p == snapshot().position) return shell_.set_bounds(link(), std::nullopt, s);
  placed_ = true;
  return shell_.set_bounds(link(), p, s);
}

Status ChromiumWindow::apply_title(const std::string& title) {
  const auto l = link();
  shell_.name_x_window(l.x_window, title);
  if (l.session_id.empty()) return done();
  return reply_status(
      shell_.call("Runtime.evaluate", {{"expression", "document.title = " + CdpJson(title).dump()}}, l.session_id));
}

Status ChromiumWindow::apply_always_on_top(bool on) {
  const auto l = link();
  if (shell_.display() && l.x_window) {
    std::lock_guard lock(shell_.x_mutex());
    ewmh::set_above(shell_.display(), l.x_window, on);
  }
  return done();
}

// A window still on its way takes the overlay hints with the rest of its record.
Status ChromiumWindow::apply_overlay() {
  const auto l = link();
  if (shell_.display() && l.x_window) {
    std::lock_guard lock(shell_.x_mutex());
    x11_overlay::configure(shell_.display(), l.x_window);
  }
  return done();
}

Status ChromiumWindow::apply_minimized(bool on) {
  return on ? shell_.set_state(link(), "minimized") : shell_.set_state(link(), "normal");
}

Status ChromiumWindow::apply_maximized(bool on) {
  return shell_.set_state(link(), on ? "maximized" : "normal");
}

Status ChromiumWindow::apply_script(const std::string& source) {
  const auto l = link();
  if (l.session_id.empty()) return fail("page not loaded");
  auto r = shell_.call("Runtime.evaluate", {{"expression", source}}, l.session_id);
  if (!r) return fail(r.error());
  if (r->contains("exceptionDetails")) return fail((*r)["exceptionDetails"].value("text", "script failed"));
  return done();
}

Outcome<std::string> ChromiumWindow::evaluate(const std::string& expression) {
  const auto l = link();
  if (l.session_id.empty()) return fail("page not loaded");
  auto r = shell_.call("Runtime.evaluate",
                       {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, l.session_id);
  if (!r) return fail(r.error());
  if (r->contains("exceptionDetails")) return fail((*r)["exceptionDetails"].value("text", "script failed"));
  const auto& result = (*r)["result"];
  return result.contains("value") ? result["value"].dump() : std::string("null");
}

void ChromiumWindow::apply_destroy() {
  set_closing_by_core();
  const auto l = link();
  if (!l.target_id.empty()) shell_.call("Target.closeTarget", {{"targetId", l.target_id}});
}

}  // namespace

std::unique_ptr<ShellBackend> make_chromium_shell_backend(ChromiumShellOptions options) {
  return std::make_unique<ChromiumShell>(std::move(options));
}

}  // namespace vantelor
