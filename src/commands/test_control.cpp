// The test-only control surface: what a user would do to the desktop (close a
// window from its frame, click the tray, pick a file) and what the shell holds,
// for black-box tests of the real binary. Registered only under
// VANTELOR_TEST_CONTROL=1.
#include "app/app.h"
#include "platform/platform.h"
#include "shell/app_windows.h"
#include "commands/shell_operations.h"
#include "shell/shell_state.h"

namespace vantelor {
namespace {

Json snapshot_json(const WindowSnapshot& s) {
  Json j{{"label", s.label},
         {"url", s.url},
         {"title", s.title},
         {"x", s.position.x},
         {"y", s.position.y},
         {"width", s.size.width},
         {"height", s.size.height},
         {"visible", s.visible},
         {"focused", s.focused},
         {"minimized", s.minimized},
         {"maximized", s.maximized},
         {"resizable", s.resizable},
         {"decorations", s.decorations},
         {"transparent", s.transparent},
         {"always_on_top", s.always_on_top},
         {"skip_taskbar", s.skip_taskbar},
         {"overlay", s.overlay},
         {"capture_excluded", s.capture_excluded},
         {"page_loads", s.page_loads},
         {"native_window", s.native_window},
         {"scripts_run", s.scripts_run}};
  j["min_size"] = s.min_size ? Json{{"width", s.min_size->width}, {"height", s.min_size->height}} : Json();
  return j;
}

ShellBackend::TestHooks* hooks(CommandCall& call) { return call.app().platform.shell->test_hooks(); }

CommandAnswer no_hooks() { return CommandAnswer::error("this shell cannot fake user actions"); }

}  // namespace

void register_test_control(CommandTable& t) {
  using K = CommandKind;
  t.add("test:windows", K::Async, [](CommandCall& call) {
    Json out = Json::array();
    for (auto& w : call.app().platform.shell->windows()) out.push_back(snapshot_json(w->snapshot()));
    return CommandAnswer::ok(out);
  });
  t.add("test:close_request", K::Async, {argument<std::string>("label")}, [](CommandCall& call) {
    const auto label = call.arg<std::string>("label");
    auto w = find_window(call.app(), label);
    if (!w) return CommandAnswer::error("Window not found: " + label);
    return CommandAnswer::from(w->close());
  });
  // What a window's page says (the real shell only): layout and permission checks.
  t.add("test:evaluate", K::Async, {argument<std::string>("label"), argument<std::string>("expression")},
        [](CommandCall& call) {
          const auto label = call.arg<std::string>("label");
          const auto expression = call.arg<std::string>("expression");
          auto w = find_window(call.app(), label);
          if (!w) return CommandAnswer::error("Window not found: " + label);
          auto value = w->evaluate(expression);
          if (!value) return CommandAnswer::error(value.error());
          return CommandAnswer::ok(Json::parse(*value));
        });
  t.add("test:gpu_features", K::Async, [](CommandCall& call) {
    auto features = call.app().platform.shell->gpu_features();
    if (!features) return CommandAnswer::error(features.error());
    return CommandAnswer::ok(Json::parse(*features));
  });
  t.add("test:tray", K::Async, [](CommandCall& call) {
    App& app = call.app();
    TraySnapshot tray = app.platform.shell->tray();
    Json menu = Json::array();
    for (auto& item : tray.menu) {
      menu.push_back(item.separator ? Json{{"separator", true}} : Json{{"id", item.id}, {"label", item.label}});
    }
    std::optional<std::string> language;
    {
      std::lock_guard lock(app.shell->tray_language_mutex);
      language = app.shell->tray_language;
    }
    return CommandAnswer::ok(Json{{"exists", tray.exists},
                                  {"shown_on_screen", tray.shown_on_screen},
                                  {"missing_host", tray.missing_host ? Json(*tray.missing_host) : Json()},
                                  {"tooltip", tray.tooltip},
                                  {"menu", menu},
                                  {"language", language ? Json(*language) : Json()}});
  });
  t.add("test:tray_click", K::Async, {argument<std::string>("id")}, [](CommandCall& call) {
    const auto id = call.arg<std::string>("id");
    auto* h = hooks(call);
    if (!h) return no_hooks();
    h->click_tray_item(id);
    return CommandAnswer::ok();
  });
  t.add("test:tray_double_click", K::Async, [](CommandCall& call) {
    auto* h = hooks(call);
    if (!h) return no_hooks();
    h->tray_icon_event(TrayIconEvent::DoubleClick);
    return CommandAnswer::ok();
  });
  t.add("test:answer_dialog", K::Async, {argument<std::optional<std::vector<std::string>>>("paths")},
        [](CommandCall& call) {
          const auto paths = call.arg<std::optional<std::vector<std::string>>>("paths");
          if (auto* h = hooks(call)) {
            h->answer_next_dialog(paths);
            return CommandAnswer::ok();
          }
          if (!call.app().platform.shell->script_dialog_answer(paths)) return no_hooks();
          return CommandAnswer::ok();
        });
  t.add("test:page_loaded", K::Async, {argument<std::string>("label")}, [](CommandCall& call) {
    const auto label = call.arg<std::string>("label");
    auto* h = hooks(call);
    if (!h) return no_hooks();
    h->page_loaded(label);
    return CommandAnswer::ok();
  });
  t.add("test:opened", K::Async, [](CommandCall& call) {
    auto* h = hooks(call);
    if (!h) return no_hooks();
    return CommandAnswer::ok(Json(h->opened()));
  });
}

}  // namespace vantelor
