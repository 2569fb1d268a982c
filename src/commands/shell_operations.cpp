#include "commands/shell_operations.h"
#include "commands/updater_operations.h"

#include "analytics/crash_reporter.h"
#include "app/app.h"
#include "app/event_hub.h"
#include "platform/platform.h"
#include "shell/app_windows.h"
#include "shell/capabilities.h"
#include "commands/file_access.h"
#include "commands/records.h"
#include "shell/dialog_grants.h"
#include "files/path_check.h"
#include "base/decode.h"
#include "base/logger.h"

#include <unistd.h>

#include <filesystem>
#include <map>

namespace vantelor {

namespace {

namespace fs = std::filesystem;

// An operation's body and the arguments it reads; most read none.
struct Operation {
  CommandArguments arguments;
  CommandBody body;

  Operation() = default;
  template <class Body>
  Operation(Body b) : body(std::move(b)) {}
  template <class Body>
  Operation(CommandArguments a, Body b) : arguments(std::move(a)), body(std::move(b)) {}
};

DeclaredArgument label_argument() { return argument<std::optional<std::string>>("label"); }

// The window an operation acts on: the one named in the call, else the caller.
ShellWindowPtr target_window(CommandCall& call) {
  const auto label = call.arg<std::optional<std::string>>("label");
  return find_window(call.app(), label ? *label : call.window_label());
}

Operation on_window(std::function<Status(ShellWindow&)> step) {
  CommandBody body = [step](CommandCall& call) {
    auto w = target_window(call);
    if (!w) return CommandAnswer::error(kWindowGone);
    return CommandAnswer::from(step(*w));
  };
  return {{label_argument()}, std::move(body)};
}

Operation query(std::function<Json(const WindowSnapshot&)> read) {
  CommandBody body = [read](CommandCall& call) {
    auto w = target_window(call);
    if (!w) return CommandAnswer::error(kWindowGone);
    return CommandAnswer::ok(read(w->snapshot()));
  };
  return {{label_argument()}, std::move(body)};
}

// Files the opener may hand to another program: regular files under the
// recordings root, or files the user chose in a dialog during this run. Never
// programs, scripts or desktop entries.
Status openable_file(App& app, const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  if (ec || !fs::is_regular_file(canonical, ec)) return fail("Not a file: " + path);
  const std::string ext = canonical.extension().string();
  for (const char* bad : {".desktop", ".sh", ".exe", ".bat", ".cmd", ".py", ".pl", ".AppImage", ".run", ".jar"}) {
    if (ext == bad) return fail("Refusing to open a program: " + path);
  }
  if (::access(canonical.c_str(), X_OK) == 0) return fail("Refusing to open a program: " + path);
  if (in_recordings_or_granted(canonical, file_access(app))) return done();
  return fail(kAccessDenied);
}

CommandArguments dialog_arguments() {
  return {argument<std::optional<bool>>("multiple"), argument<std::optional<bool>>("directory"),
          argument<std::optional<std::string>>("title"), argument<std::optional<std::string>>("defaultPath"),
          argument<std::optional<std::vector<DialogFilter>>>("filters")};
}

CommandAnswer file_dialog(CommandCall& call, bool save) {
  App& app = call.app();
  DialogOptions options;
  options.save = save;
  options.multiple = call.arg<std::optional<bool>>("multiple").value_or(false);
  options.directory = call.arg<std::optional<bool>>("directory").value_or(false);
  options.title = call.arg<std::optional<std::string>>("title").value_or("");
  options.default_path = call.arg<std::optional<std::string>>("defaultPath").value_or("");
  options.filters = call.arg<std::optional<std::vector<DialogFilter>>>("filters").value_or(std::vector<DialogFilter>{});
  // Modal to the asking window where the shell draws one.
  if (auto w = find_window(app, call.window_label())) options.parent_window = w->snapshot().native_window;
  // The dialog waits on the user on this worker of the async runtime; the event
  // loop and the shell queue go on meanwhile.
  DialogAnswer answer = app.platform.shell->file_dialog(options);
  if (answer.failure()) return CommandAnswer::error(answer.error);
  const auto& chosen = answer.paths;
  if (!chosen || chosen->empty()) return CommandAnswer::ok(nullptr);
  grant_dialog_choice(*app.shell, *chosen, save, options.directory);
  if (options.multiple && !save) return CommandAnswer::ok(Json(*chosen));
  return CommandAnswer::ok(Json(chosen->front()));
}

const std::map<std::string, Operation>& operations() {
  static const std::map<std::string, Operation> table = {
      {"plugin:window|show", on_window([](ShellWindow& w) { return w.show(); })},
      {"plugin:window|hide", on_window([](ShellWindow& w) { return w.hide(); })},
      {"plugin:window|close", on_window([](ShellWindow& w) { return w.close(); })},
      {"plugin:window|destroy", on_window([](ShellWindow& w) { return w.destroy(); })},
      {"plugin:window|set_focus", on_window([](ShellWindow& w) { return w.set_focus(); })},
      {"plugin:window|minimize", on_window([](ShellWindow& w) { return w.minimize(); })},
      {"plugin:window|unminimize", on_window([](ShellWindow& w) { return w.unminimize(); })},
      {"plugin:window|maximize", on_window([](ShellWindow& w) { return w.maximize(); })},
      {"plugin:window|toggle_maximize",
       on_window([](ShellWindow& w) { return w.snapshot().maximized ? w.unmaximize() : w.maximize(); })},
      {"plugin:window|internal_toggle_maximize",
       on_window([](ShellWindow& w) { return w.snapshot().maximized ? w.unmaximize() : w.maximize(); })},
      {"plugin:window|start_dragging", on_window([](ShellWindow&) -> Status {
         // Stand-in: the window manager's own frame moves windows here.
         return done();
       })},
      {"plugin:window|set_title",
       {{argument<std::string>("value"), label_argument()}, [](CommandCall& call) {
         const auto title = call.arg<std::string>("value");
         auto w = target_window(call);
         if (!w) return CommandAnswer::error(kWindowGone);
         return CommandAnswer::from(w->set_title(title));
       }}},
      {"plugin:window|title", query([](const WindowSnapshot& s) { return Json(s.title); })},
      {"plugin:window|is_maximized", query([](const WindowSnapshot& s) { return Json(s.maximized); })},
      {"plugin:window|is_minimized", query([](const WindowSnapshot& s) { return Json(s.minimized); })},
      {"plugin:window|is_visible", query([](const WindowSnapshot& s) { return Json(s.visible); })},
      {"plugin:window|is_focused", query([](const WindowSnapshot& s) { return Json(s.focused); })},
      {"plugin:window|is_resizable", query([](const WindowSnapshot& s) { return Json(s.resizable); })},
      {"plugin:window|is_decorated", query([](const WindowSnapshot& s) { return Json(s.decorations); })},
      {"plugin:window|is_always_on_top", query([](const WindowSnapshot& s) { return Json(s.always_on_top); })},
      {"plugin:window|is_fullscreen", query([](const WindowSnapshot&) { return Json(false); })},
      {"plugin:window|is_closable", query([](const WindowSnapshot&) { return Json(true); })},
      {"plugin:window|is_maximizable", query([](const WindowSnapshot&) { return Json(true); })},
      {"plugin:window|is_minimizable", query([](const WindowSnapshot&) { return Json(true); })},
      {"plugin:window|is_enabled", query([](const WindowSnapshot&) { return Json(true); })},
      {"plugin:window|scale_factor", query([](const WindowSnapshot&) { return Json(1.0); })},
      {"plugin:window|inner_size",
       query([](const WindowSnapshot& s) { return Json{{"width", s.size.width}, {"height", s.size.height}}; })},
      {"plugin:window|outer_size",
       query([](const WindowSnapshot& s) { return Json{{"width", s.size.width}, {"height", s.size.height}}; })},
      {"plugin:window|inner_position",
       query([](const WindowSnapshot& s) { return Json{{"x", s.position.x}, {"y", s.position.y}}; })},
      {"plugin:window|outer_position",
       query([](const WindowSnapshot& s) { return Json{{"x", s.position.x}, {"y", s.position.y}}; })},
      {"plugin:window|get_all_windows",
       [](CommandCall& call) {
         Json labels = Json::array();
         for (auto& w : call.app().platform.shell->windows()) labels.push_back(w->label());
         return CommandAnswer::ok(labels);
       }},
      {"plugin:event|listen",
       {{argument<std::string>("event")}, [](CommandCall& call) {
         const auto event = call.arg<std::string>("event");
         if (event == "close-requested") {
           if (auto w = find_window(call.app(), call.window_label())) w->set_page_handles_close(true);
         }
         return CommandAnswer::ok(nullptr);
       }}},
      {"plugin:event|unlisten",
       {{argument<std::optional<std::string>>("event")}, [](CommandCall& call) {
         const auto event = call.arg<std::optional<std::string>>("event");
         if (event && *event == "close-requested") {
           if (auto w = find_window(call.app(), call.window_label())) w->set_page_handles_close(false);
         }
         return CommandAnswer::ok(nullptr);
       }}},
      {"plugin:event|emit",
       {{argument<std::string>("event"), argument<std::optional<Json>>("payload")}, [](CommandCall& call) {
         const auto event = call.arg<std::string>("event");
         const auto payload = call.arg<std::optional<Json>>("payload").value_or(Json());
         call.app().events.deliver_from_page(event, payload, call.window_label());
         return CommandAnswer::ok(nullptr);
       }}},
      {"plugin:event|emit_to",
       {{argument<std::string>("target"), argument<std::string>("event"), argument<std::optional<Json>>("payload")},
        [](CommandCall& call) {
         const auto target = call.arg<std::string>("target");
         const auto event = call.arg<std::string>("event");
         const auto payload = call.arg<std::optional<Json>>("payload").value_or(Json());
         call.app().events.emit_to(target, event, payload);
         return CommandAnswer::ok(nullptr);
       }}},
      {"plugin:updater|check", [](CommandCall& call) { return check_update(call); }},
      {"plugin:updater|download_and_install",
       {{argument<std::uint32_t>("rid"), argument<std::uint64_t>("onEvent")}, [](CommandCall& call) {
         const auto rid = call.arg<std::uint32_t>("rid");
         const auto channel = call.arg<std::uint64_t>("onEvent");
         return download_and_install_update(call, rid, channel);
       }}},
      {"plugin:process|restart", [](CommandCall& call) { return restart_app(call); }},
      {"plugin:app|version", [](CommandCall&) { return CommandAnswer::ok(Json(VANTELOR_VERSION)); }},
      {"plugin:app|morva_version", [](CommandCall&) { return CommandAnswer::ok(Json(VANTELOR_VERSION)); }},
      {"plugin:app|name", [](CommandCall&) { return CommandAnswer::ok(Json("vantelor")); }},
      {"plugin:app|identifier", [](CommandCall&) { return CommandAnswer::ok(Json("app.vantelor")); }},
      {"plugin:dialog|open", {dialog_arguments(), [](CommandCall& call) { return file_dialog(call, false); }}},
      {"plugin:dialog|save", {dialog_arguments(), [](CommandCall& call) { return file_dialog(call, true); }}},
      {"plugin:opener|open_url",
       {{argument<std::string>("url")}, [](CommandCall& call) {
         const auto url = call.arg<std::string>("url");
         if (!opener_url_allowed(url)) return CommandAnswer::error("Not allowed to open url " + url);
         return CommandAnswer::from(call.app().platform.shell->open_url(url));
       }}},
      {"plugin:opener|open_path",
       {{argument<std::string>("path")}, [](CommandCall& call) {
         const auto path = call.arg<std::string>("path");
         if (auto openable = openable_file(call.app(), path); !openable) return CommandAnswer::error(openable.error());
         return CommandAnswer::from(call.app().platform.shell->open_path(path));
       }}},
      {"plugin:opener|reveal_item_in_dir",
       {{argument<std::string>("path")}, [](CommandCall& call) {
         const auto path = call.arg<std::string>("path");
         if (auto openable = openable_file(call.app(), path); !openable) return CommandAnswer::error(openable.error());
         return CommandAnswer::from(call.app().platform.shell->reveal_path(path));
       }}},
  };
  return table;
}

// The operating-system information facility has no grant: known, and refused.
constexpr const char* kDeniedOs[] = {"locale", "platform", "version", "arch", "hostname", "family", "os_type",
                                     "exe_extension"};

}  // namespace

std::vector<std::string> refused_shell_operations() {
  std::vector<std::string> out;
  for (const std::string& key : granted_operations()) {
    if (operations().find(key) == operations().end()) out.push_back(key);
  }
  for (const char* op : kDeniedOs) out.push_back(std::string("plugin:os|") + op);
  return out;
}

void register_shell_operations(CommandTable& table) {
  for (const std::string& key : granted_operations()) {
    auto it = operations().find(key);
    const Operation op = it != operations().end() ? it->second : Operation{};
    // Window steps wait on the browser: the shell queue keeps them off the event loop
    // and in order.
    const bool window_step = key.rfind("plugin:window|", 0) == 0;
    const CommandKind kind = window_step ? CommandKind::Window : CommandKind::Async;
    table.add(key, kind, op.arguments, [key, body = op.body](CommandCall& call) {
      if (!operation_allowed(key, call.window_label())) {
        return CommandAnswer::error(key + " not allowed for window " + call.window_label());
      }
      if (!body) return CommandAnswer::error(key + " is not available on this platform");
      return body(call);
    });
  }
  for (const char* op : kDeniedOs) {
    const std::string key = std::string("plugin:os|") + op;
    table.add(key, CommandKind::Async, [key](CommandCall& call) {
      return CommandAnswer::error(key + " not allowed for window " + call.window_label());
    });
  }
  // The backend's address is a setting of the core, so no page bundle carries
  // one; every window may read it, as it may read the version.
  table.add("plugin:app|api_base", CommandKind::Async,
            [](CommandCall& call) { return CommandAnswer::ok(Json(call.app().shell->api_base)); });
  // The pages' crash-report client posts where the core's does; empty while the
  // core's client is inactive, which keeps the pages' client inactive too.
  table.add("plugin:app|crash_endpoint", CommandKind::Async,
            [](CommandCall&) { return CommandAnswer::ok(Json(CrashReporter::instance().active_endpoint())); });
}

}  // namespace vantelor
