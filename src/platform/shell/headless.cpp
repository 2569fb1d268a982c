// The headless shell: windows are records with all their state and notifications,
// and nothing is drawn. An end-to-end harness opens a window's address in its own
// browser page, which then plays the window's page. The test control surface
// drives the user's side (closing, tray clicks, dialog answers) through TestHooks.
#include "platform/shell/shell_backend.h"
#include "platform/shell/window_registry.h"
#include "base/logger.h"

#include <deque>

namespace vantelor {
namespace {

class HeadlessWindow final : public RecordedWindow {
 public:
  using RecordedWindow::RecordedWindow;
};

class HeadlessShell final : public ShellBackend, public ShellBackend::TestHooks {
 public:
  void set_host(ShellHost host) override { registry_.set_host(std::move(host)); }

  WindowBuild create_window(const WindowOptions& options) override {
    auto window = std::make_shared<HeadlessWindow>(options, registry_);
    if (auto added = registry_.add(window); !added) return {nullptr, added.error()};
    // The record's page "loads" at once; the harness's page may load it again.
    window->page_load(PageLoadStage::Started);
    window->page_load(PageLoadStage::Finished);
    return {window, {}};
  }

  ShellWindowPtr get_window(const std::string& label) override { return registry_.get(label); }
  std::vector<ShellWindowPtr> windows() override { return registry_.all(); }

  Status create_tray(const TrayOptions& options) override {
    std::lock_guard lock(mutex_);
    tray_.exists = true;
    tray_.shown_on_screen = false;
    tray_.tooltip = options.tooltip;
    tray_.menu = options.menu;
    return done();
  }

  Status set_tray_menu(const std::vector<TrayMenuItem>& menu) override {
    std::lock_guard lock(mutex_);
    if (!tray_.exists) return fail("tray not found");
    tray_.menu = menu;
    return done();
  }

  TraySnapshot tray() override {
    std::lock_guard lock(mutex_);
    return tray_;
  }

  DialogAnswer file_dialog(const DialogOptions&) override {
    std::lock_guard lock(mutex_);
    if (dialog_answers_.empty()) return DialogAnswer::cancelled();  // nobody there to choose
    DialogAnswer answer{std::move(dialog_answers_.front()), {}};
    dialog_answers_.pop_front();
    return answer;
  }

  Status open_url(const std::string& url) override { return record_open("url " + url); }
  Status open_path(const std::string& path) override { return record_open("path " + path); }
  Status reveal_path(const std::string& path) override { return record_open("reveal " + path); }

  void shutdown() override {}

  ShellBackend::TestHooks* test_hooks() override { return this; }

  // ---- TestHooks ----
  void answer_next_dialog(std::optional<std::vector<std::string>> paths) override {
    std::lock_guard lock(mutex_);
    dialog_answers_.push_back(std::move(paths));
  }

  void click_tray_item(const std::string& id) override {
    const auto& host = registry_.host();
    if (host.on_tray_menu) registry_.post([cb = host.on_tray_menu, id] { cb(id); });
  }

  void tray_icon_event(TrayIconEvent event) override {
    const auto& host = registry_.host();
    if (host.on_tray_icon) registry_.post([cb = host.on_tray_icon, event] { cb(event); });
  }

  void page_loaded(const std::string& label) override {
    if (auto w = registry_.get(label)) {
      auto* rec = static_cast<RecordedWindow*>(w.get());
      rec->page_load(PageLoadStage::Started);
      rec->page_load(PageLoadStage::Finished);
    }
  }

  std::vector<std::string> opened() override {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  Status record_open(std::string what) {
    std::lock_guard lock(mutex_);
    opened_.push_back(std::move(what));
    return done();
  }

  WindowRegistry registry_;
  std::mutex mutex_;
  TraySnapshot tray_;                                                // guarded by mutex_
  std::deque<std::optional<std::vector<std::string>>> dialog_answers_;  // guarded by mutex_
  std::vector<std::string> opened_;                                  // guarded by mutex_
};

}  // namespace

std::unique_ptr<ShellBackend> make_headless_shell_backend() { return std::make_unique<HeadlessShell>(); }

}  // namespace vantelor
