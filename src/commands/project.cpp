#include "app.h"
#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/recording_id.h"
#include "project/duplicate_recording.h"
#include "project/project_store.h"

namespace vantelor {
namespace {

CommandAnswer answer(const Status& status) {
  return status ? CommandAnswer::ok() : CommandAnswer::error(status.error());
}

// The record is read here, not by the generic decoder, so that it follows the
// project file's own rules (and its depth limit) before the body runs.
CommandAnswer save_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto value = call.arg<Json>("projectData");
  auto project = project_from_json_value(value);
  if (!project) throw ArgumentError{"projectData", project.error()};
  if (auto rejection = validate_recording_id(id)) return CommandAnswer::error(*rejection);
  return answer(save_project(call.app().state.recordings_root, id, std::move(*project), system_wall_clock()));
}

CommandAnswer load_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto rejection = validate_recording_id(id)) return CommandAnswer::error(*rejection);
  auto text = load_project(call.app().state.recordings_root, id);
  if (!text) return CommandAnswer::error(text.error());
  return CommandAnswer::json_text(text->value_or("null"));
}

CommandAnswer reset_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto rejection = validate_recording_id(id)) return CommandAnswer::error(*rejection);
  return answer(reset_project(call.app().state.recordings_root, id));
}

CommandAnswer duplicate_recording_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto rejection = validate_recording_id(id)) return CommandAnswer::error(*rejection);
  auto new_id = duplicate_recording(call.app().state, id, system_wall_clock());
  if (!new_id) return CommandAnswer::error(new_id.error());
  return CommandAnswer::ok(Json(*new_id));
}

}  // namespace

void register_project_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "list_recordings", K::Sync);
  add_pending<std::string>(t, "get_recording_info", K::Sync, {"recordingId"});
  add_pending<std::string>(t, "get_recording_duration", K::Sync, {"recordingId"});
  add_pending<std::string, std::string>(t, "rename_recording", K::Sync, {"recordingId", "newName"});
  add_pending<std::string>(t, "delete_recording", K::Sync, {"recordingId"});
  t.add("duplicate_recording", K::AsyncPool, duplicate_recording_command);
  add_pending<std::string>(t, "open_recording_folder", K::Sync, {"recordingId"});
  add_pending<std::string>(t, "reveal_file_in_folder", K::Sync, {"path"});
  add_pending<std::string>(t, "open_file_with_default_app", K::Sync, {"path"});
  add_pending<std::string>(t, "generate_thumbnail", K::AsyncPool, {"recordingId"});
  t.add("save_project", K::AsyncPool, save_project_command);
  t.add("load_project", K::AsyncPool, load_project_command);
  t.add("reset_project", K::AsyncPool, reset_project_command);
}

}  // namespace vantelor
