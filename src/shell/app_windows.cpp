#include "shell/app_windows.h"
#include "base/breadcrumbs.h"

#include "app/app.h"
#include "platform/platform.h"
#include "base/utf8.h"
#include "shell/shell_state.h"
#include "shell/terms_record.h"
#include "shell/titlebar_scripts.h"
#include "shell/tray.h"
#include "base/logger.h"


namespace vantelor {
namespace {

constexpr std::string_view kTermsPage = "/?terms=true";

// Linux stand-in: there is no acrylic blur behind Chromium windows; this logs what
// it would have applied and succeeds, so every road runs.
void apply_acrylic_stand_in(const std::string& label) {
  LOG_DEBUG("[SHELL] acrylic backdrop (13,13,13,178) for {} is not available here", label);
}

WindowOutcome build(App& app, const WindowOptions& options) {
  WindowBuild built = app.platform.shell->create_window(options);
  return {built.window, built.error};
}

void add_titlebar_hook(const ShellWindowPtr& window, MainWindowHook hook) {
  window->on_page_load([hook](ShellWindow& w, PageLoadStage stage) {
    if (stage != PageLoadStage::Finished) return;
    if (hook == MainWindowHook::InjectTitlebar) {
      if (auto e = w.run_script("titlebar", kTitlebarScript); !e) {
        LOG_ERROR("Failed to inject wimbrel titlebar script for main window: {}", e.error());
        send_crash_message("Failed to inject wimbrel titlebar script for main window: " + e.error());
      }
    } else if (auto e = w.run_script("overlay-titlebar", kOverlayTitlebarScript); !e) {
      LOG_ERROR("Failed to create overlay titlebar for main window: {}", e.error());
      send_crash_message("Failed to create overlay titlebar for main window: " + e.error());
    }
  });
}

WindowOptions main_window_options(const App& app) {
  WindowOptions o;
  o.label = "main";
  o.url = window_address(app, "/index.html", "main");
  o.title = "Vantelor";
  o.size = {320, 220};
  o.resizable = false;
  o.visible = false;
  o.decorations = false;
  o.transparent = true;
  o.always_on_top = true;
  return o;
}

}  // namespace

std::string editor_window_label(const std::string& recording_id) {
  std::string label = "editor-";
  for (char32_t c : utf8_to_u32(recording_id)) {
    label += is_unicode_alphanumeric(c) ? u32_to_utf8(std::u32string_view(&c, 1)) : std::string("-");
  }
  return label;
}

std::string window_address(const App& app, const std::string& page, const std::string& label) {
  const char sep = page.find('?') == std::string::npos ? '?' : '&';
  std::string address = app.shell->origin + page + sep + "label=" + percent_encode(label);
  if (!app.shell->windows_have_cookie) address += "&vantelor_token=" + app.shell->token;
  return address;
}

bool terms_agreed(const App& app) { return app.shell->agreed_this_run.load() || has_agreed_to_terms(); }

ShellWindowPtr find_window(App& app, const std::string& label) { return app.platform.shell->get_window(label); }

void show_main_if_present(App& app) {
  if (auto main = find_window(app, "main")) {
    (void)main->show();
    (void)main->set_focus();
  }
}

WindowOutcome create_main_window(App& app, MainWindowHook hook) {
  WindowOutcome out = build(app, main_window_options(app));
  if (!out.window) return out;
  add_titlebar_hook(out.window, hook);
  apply_acrylic_stand_in("main");
  return out;
}

std::string entry_page(const App& app) {
  if (terms_agreed(app)) return "/";
  return std::string(kTermsPage) + "&label=terms";
}

WindowOutcome create_terms_window(App& app) {
  WindowOptions o;
  o.label = "terms";
  o.url = window_address(app, std::string(kTermsPage), "terms");
  o.title = "Terms of Service - Vantelor";
  o.size = {540, 620};
  o.resizable = false;
  o.centered = true;
  o.visible = true;
  return build(app, o);
}

void apply_window_chrome(App&, const ShellWindowPtr& window, const std::string& name) {
  // The overlay title bar lives in the page, so it is given again after every load.
  window->on_page_load([name](ShellWindow& w, PageLoadStage stage) {
    if (stage != PageLoadStage::Finished) return;
    if (auto e = w.run_script("overlay-titlebar", kOverlayTitlebarScript); !e) {
      LOG_ERROR("Failed to create overlay titlebar for {} window: {}", name, e.error());
      send_crash_message("Failed to create overlay titlebar for " + name + " window: " + e.error());
    }
  });
  apply_acrylic_stand_in(name);
}

namespace {

WindowOptions secondary(const App& app, const std::string& label, const std::string& page, const std::string& title,
                        WindowSize size, std::optional<WindowSize> min_size) {
  WindowOptions o;
  o.label = label;
  o.url = window_address(app, page, label);
  o.title = title;
  o.size = size;
  o.min_size = min_size;
  o.centered = true;
  o.resizable = true;
  o.visible = false;
  o.decorations = false;
  o.transparent = true;
  return o;
}

WindowOutcome finish(App& app, WindowOutcome out, const std::string& name, const std::string& failure) {
  if (!out.window) return {nullptr, failure + out.error};
  apply_window_chrome(app, out.window, name);
  return out;
}

}  // namespace

WindowOutcome create_library_window(App& app, const std::string& title) {
  LOG_INFO("Creating new library window");
  auto o = secondary(app, "library", "/?library=true", title, {1280, 800}, std::nullopt);
  return finish(app, build(app, o), "library", "Failed to create library window: ");
}

WindowOutcome create_settings_window(App& app, const std::string& title, const std::optional<std::string>& tab) {
  // The tab is encoded like every other value: "x&library=true" must not turn the
  // settings window into the library.
  const std::string page = tab ? "/?settings=true&tab=" + percent_encode(*tab) : "/?settings=true";
  LOG_INFO("Creating new settings window");
  auto o = secondary(app, "settings", page, title, {700, 520}, WindowSize{600, 400});
  return finish(app, build(app, o), "settings", "Failed to create settings window: ");
}

WindowOutcome create_editor_window(App& app, const std::string& recording_id, const std::string& video_path, bool,
                                   const std::string& title) {
  // Only the v2 editor page exists; the older address would open a second main
  // screen in a hidden window, so every editor loads the v2 page.
  const std::string label = editor_window_label(recording_id);
  const std::string page =
      "/editor-v2.html?recordingId=" + percent_encode(recording_id) + "&videoPath=" + percent_encode(video_path);
  LOG_INFO("Creating new editor window: {}", label);
  auto o = secondary(app, label, page, title, {1600, 1000}, WindowSize{800, 600});
  return finish(app, build(app, o), "editor", "Failed to create editor window: ");
}

Status build_main_window_after_terms(App& app) {
  if (!terms_agreed(app)) return fail("Terms of service not agreed");
  // A main window already there (a second launch raced us) is reused, not duplicated.
  ShellWindowPtr main = find_window(app, "main");
  if (!main) {
    WindowOutcome out = create_main_window(app, MainWindowHook::OverlayTitlebar);
    if (!out.window) return fail("Failed to create main window: " + out.error);
    main = out.window;
  }
  if (auto e = main->show(); !e) return fail("Failed to show main window: " + e.error());
  if (auto e = main->set_focus(); !e) return fail("Failed to focus main window: " + e.error());
  if (auto terms = find_window(app, "terms")) {
    if (auto e = terms->close(); !e) return fail("Failed to close terms window: " + e.error());
  }
  if (auto e = build_tray(app); !e) LOG_ERROR("Failed to create system tray: {}", e.error());
  return done();
}

}  // namespace vantelor
