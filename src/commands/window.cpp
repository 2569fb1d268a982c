#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_window_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "show_main_window", K::Sync);
  add_pending<std::string>(t, "make_editor_window_visible", K::Sync, {"recordingId"});
  add_pending<>(t, "make_library_window_visible", K::Sync);
  add_pending<>(t, "make_settings_window_visible", K::Sync);
  add_pending<std::string, std::string, bool, std::string>(t, "show_editor_window", K::Async, {"recordingId", "videoPath", "isV2", "title"});
  add_pending<std::string>(t, "show_library_window", K::Async, {"title"});
  add_pending<std::string, std::optional<std::string>>(t, "show_settings_window", K::Async, {"title", "initialTab"});
  add_pending<std::string>(t, "close_window", K::Async, {"label"});
  add_pending<>(t, "open_main_window_from_terms", K::AsyncPool);
}

}  // namespace vantelor
