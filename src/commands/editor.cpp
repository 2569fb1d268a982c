#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_editor_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<std::string>(t, "analyze_cursor", K::Async, {"recordingId"});
  add_pending<std::string>(t, "load_cursor_data", K::Async, {"recordingId"});
  add_pending<std::string>(t, "load_keyboard_data", K::Async, {"recordingId"});
  add_pending<std::string, double, double>(t, "trim_video", K::AsyncPool, {"recordingId", "startTime", "endTime"});
  add_pending<std::string, std::vector<double>>(t, "split_video", K::AsyncPool, {"recordingId", "splitPoints"});
  add_pending<std::string, std::vector<ZoomRegion>>(t, "apply_zoom", K::AsyncPool, {"recordingId", "zoomRegions"});
  add_pending<std::string, std::vector<SpeedRegion>>(t, "apply_speed", K::AsyncPool, {"recordingId", "speedRegions"});
  add_pending<std::string, double>(t, "analyze_silence", K::Async, {"recordingId", "thresholdSeconds"});
  add_pending<std::string, std::vector<SilencePeriod>>(t, "apply_trimming", K::AsyncPool, {"recordingId", "periods"});
  add_pending<std::string>(t, "auto_edit", K::AsyncPool, {"recordingId"});
}

}  // namespace vantelor
