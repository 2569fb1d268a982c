#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_project_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<std::string>(t, "duplicate_recording", K::AsyncPool, {"recordingId"});
  add_pending<std::string, ProjectData>(t, "save_project", K::AsyncPool, {"recordingId", "projectData"});
  add_pending<std::string>(t, "load_project", K::AsyncPool, {"recordingId"});
  add_pending<std::string>(t, "reset_project", K::AsyncPool, {"recordingId"});
}

}  // namespace vantelor
