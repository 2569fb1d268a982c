#include "app/app.h"
#include "app/app_state.h"
#include "commands/answer_records.h"
#include "commands/commands.h"
#include "files/wallpaper_import.h"

namespace vantelor {
namespace {

Json to_json(const ImportError& e) {
  Json j{{"kind", import_error_kind_name(e.kind)}};
  if (e.message) j["message"] = *e.message;
  return j;
}

}  // namespace

void register_wallpaper_commands(CommandTable& t) {
  t.add("import_custom_wallpaper", CommandKind::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::string>("srcPath")}, [](CommandCall& c) {
          const auto recording_id = c.arg<std::string>("recordingId");
          const auto src_path = c.arg<std::string>("srcPath");
          const WallpaperImport result = import_custom_wallpaper(c.app().state.recordings_root, recording_id, src_path);
          if (const auto* e = std::get_if<ImportError>(&result)) return CommandAnswer::error_value(to_json(*e));
          return CommandAnswer::ok(to_json_value(std::get<ImportedWallpaper>(result)));
        });
}

}  // namespace vantelor
