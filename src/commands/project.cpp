#include "app/app.h"
#include "commands/commands.h"
#include "config/recording_id.h"
#include "project/duplicate_recording.h"
#include "project/project_store.h"

namespace vantelor {
namespace {


// The record is read here, not by the generic decoder, so that it follows the
// project file's own rules (and its depth limit) before the body runs.
CommandAnswer save_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  const auto value = call.arg<Json>("projectData");
  auto project = project_from_json_value(value);
  if (!project) throw ArgumentError{"projectData", project.error()};
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  return CommandAnswer::from(save_project(call.app().state.recordings_root, id, std::move(*project), system_wall_clock()));
}

CommandAnswer load_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  auto text = load_project(call.app().state.recordings_root, id);
  if (!text) return CommandAnswer::error(text.error());
  return CommandAnswer::json_text(text->value_or("null"));
}

CommandAnswer reset_project_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  return CommandAnswer::from(reset_project(call.app().state.recordings_root, id));
}

CommandAnswer duplicate_recording_command(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  auto new_id = duplicate_recording(call.app().state, id, system_wall_clock());
  return CommandAnswer::from(new_id);
}

}  // namespace

void register_project_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("duplicate_recording", K::AsyncPool, {argument<std::string>("recordingId")}, duplicate_recording_command);
  t.add("save_project", K::AsyncPool, {argument<std::string>("recordingId"), argument<Json>("projectData")},
        save_project_command);
  t.add("load_project", K::AsyncPool, {argument<std::string>("recordingId")}, load_project_command);
  t.add("reset_project", K::AsyncPool, {argument<std::string>("recordingId")}, reset_project_command);
}

}  // namespace vantelor
