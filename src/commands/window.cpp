#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "commands/commands.h"
#include "files/editor_video_path.h"
#include "shell/app_windows.h"
#include "shell/shell_state.h"
#include "base/logger.h"

namespace vantelor {
namespace {

CommandAnswer show_main_window(CommandCall& call) {
  App& app = call.app();
  LOG_INFO("[MAIN_WINDOW] show_main_window called");
  auto main = find_window(app, "main");
  if (!main) return CommandAnswer::error("Main window not found");
  if (auto e = main->show(); !e) return CommandAnswer::error("Failed to show main window: " + e.error());
  if (auto e = main->set_focus(); !e) return CommandAnswer::error("Failed to focus main window: " + e.error());
  LOG_INFO("[MAIN_WINDOW] Main window shown");
  return CommandAnswer::ok();
}

void hide_main(App& app) {
  if (auto main = find_window(app, "main")) (void)main->hide();
}

void bring_forward(const ShellWindowPtr& window) {
  (void)window->show();
  (void)window->set_focus();
}

CommandAnswer show_library_window(CommandCall& call) {
  const auto title = call.arg<std::string>("title");
  App& app = call.app();
  if (auto library = find_window(app, "library")) {
    LOG_INFO("Library window exists, bringing to front");
    bring_forward(library);
    hide_main(app);
    return CommandAnswer::ok();
  }
  auto out = create_library_window(app, title);
  return out.window ? CommandAnswer::ok() : CommandAnswer::error(out.error);
}

CommandAnswer show_settings_window(CommandCall& call) {
  const auto title = call.arg<std::string>("title");
  const auto tab = call.arg<std::optional<std::string>>("initialTab");
  App& app = call.app();
  if (auto settings = find_window(app, "settings")) {
    LOG_INFO("Settings window exists, bringing to front");
    bring_forward(settings);
    (void)settings->set_size({700, 520});
    if (tab) app.events.emit_keeping_for("settings", "change-settings-tab", Json(*tab));
    hide_main(app);
    return CommandAnswer::ok();
  }
  app.events.forget_window("settings");
  auto out = create_settings_window(app, title, tab);
  return out.window ? CommandAnswer::ok() : CommandAnswer::error(out.error);
}

CommandAnswer show_editor_window(CommandCall& call) {
  const auto recording_id = call.arg<std::string>("recordingId");
  const auto video_path = call.arg<std::string>("videoPath");
  const auto is_v2 = call.arg<bool>("isV2");
  const auto title = call.arg<std::string>("title");
  App& app = call.app();
  if (auto placed = check_editor_video_path(video_path, recording_id, app.state.recordings_root); !placed) {
    LOG_WARN("Editor refused for {}: {}", recording_id, placed.error());
    return CommandAnswer::error(placed.error());
  }
  if (auto editor = find_window(app, editor_window_label(recording_id))) {
    LOG_INFO("Editor window exists, bringing to front");
    bring_forward(editor);
    return CommandAnswer::ok();
  }
  auto out = create_editor_window(app, recording_id, video_path, is_v2, title);
  return out.window ? CommandAnswer::ok() : CommandAnswer::error(out.error);
}

CommandAnswer make_visible(CommandCall& call, const std::string& label, const char* missing, const char* log_line) {
  App& app = call.app();
  auto window = find_window(app, label);
  if (!window) return CommandAnswer::error(missing);
  LOG_INFO("{}", log_line);
  hide_main(app);
  bring_forward(window);
  return CommandAnswer::ok();
}

CommandAnswer make_editor_window_visible(CommandCall& call) {
  const auto recording_id = call.arg<std::string>("recordingId");
  const std::string label = editor_window_label(recording_id);
  auto window = find_window(call.app(), label);
  if (!window) return CommandAnswer::error("Editor window not found: " + label);
  LOG_INFO("Making editor window visible after frontend ready");
  bring_forward(window);
  return CommandAnswer::ok();
}

CommandAnswer close_window(CommandCall& call) {
  const auto label = call.arg<std::string>("label");
  App& app = call.app();
  LOG_INFO("close_window called for: {}", label);
  auto window = find_window(app, label);
  if (!window) {
    LOG_WARN("Window not found: {}", label);
    return CommandAnswer::ok();
  }
  if (label == "main") {
    (void)window->hide();
    return CommandAnswer::ok();
  }
  if (label == "library" || label == "settings") show_main_if_present(app);
  if (auto e = window->destroy(); !e) {
    LOG_ERROR("Failed to destroy window {}: {}", label, e.error());
    return CommandAnswer::error("Failed to destroy window: " + e.error());
  }
  return CommandAnswer::ok();
}

CommandAnswer open_main_window_from_terms(CommandCall& call) {
  App& app = call.app();
  LOG_INFO("[TERMS] Opening main window from terms (Windows async)");
  try {
    if (auto built = build_main_window_after_terms(app); !built) return CommandAnswer::error(built.error());
  } catch (const std::exception& e) {
    return CommandAnswer::error(std::string("Task error: ") + e.what());
  }
  return CommandAnswer::ok();
}

}  // namespace

void register_window_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("show_main_window", K::Window, show_main_window);
  t.add("make_editor_window_visible", K::Window, {argument<std::string>("recordingId")}, make_editor_window_visible);
  t.add("make_library_window_visible", K::Window, [](CommandCall& call) {
    return make_visible(call, "library", "Library window not found", "Making library window visible after frontend ready");
  });
  t.add("make_settings_window_visible", K::Window, [](CommandCall& call) {
    return make_visible(call, "settings", "Settings window not found",
                        "Making settings window visible after frontend ready");
  });
  t.add("show_editor_window", K::Window,
        {argument<std::string>("recordingId"), argument<std::string>("videoPath"), argument<bool>("isV2"),
         argument<std::string>("title")},
        show_editor_window);
  t.add("show_library_window", K::Window, {argument<std::string>("title")}, show_library_window);
  t.add("show_settings_window", K::Window,
        {argument<std::string>("title"), argument<std::optional<std::string>>("initialTab")}, show_settings_window);
  t.add("close_window", K::Window, {argument<std::string>("label")}, close_window);
  t.add("open_main_window_from_terms", K::Window, open_main_window_from_terms);
}

}  // namespace vantelor
