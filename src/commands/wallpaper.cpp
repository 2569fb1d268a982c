#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_wallpaper_commands(CommandTable& t) {
  add_pending<std::string, std::string>(t, "import_custom_wallpaper", CommandKind::AsyncPool, {"recordingId", "srcPath"});
}

}  // namespace vantelor
