#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_project_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "list_recordings", K::Sync);
  add_pending<std::string>(t, "get_recording_info", K::Sync, {"recordingId"});
  add_pending<std::string>(t, "get_recording_duration", K::Sync, {"recordingId"});
  add_pending<std::string, std::string>(t, "rename_recording", K::Sync, {"recordingId", "newName"});
  add_pending<std::string>(t, "delete_recording", K::Sync, {"recordingId"});
  add_pending<std::string>(t, "duplicate_recording", K::AsyncPool, {"recordingId"});
  add_pending<std::string>(t, "open_recording_folder", K::Sync, {"recordingId"});
  add_pending<std::string>(t, "reveal_file_in_folder", K::Sync, {"path"});
  add_pending<std::string>(t, "open_file_with_default_app", K::Sync, {"path"});
  add_pending<std::string>(t, "generate_thumbnail", K::AsyncPool, {"recordingId"});
  add_pending<std::string, ProjectData>(t, "save_project", K::AsyncPool, {"recordingId", "projectData"});
  add_pending<std::string>(t, "load_project", K::AsyncPool, {"recordingId"});
  add_pending<std::string>(t, "reset_project", K::AsyncPool, {"recordingId"});
}

}  // namespace vantelor
