#include "app/app.h"
#include "platform/platform.h"
#include "commands/answer_records.h"
#include "commands/commands.h"
#include "base/logger.h"

namespace vantelor {
namespace {

CommandAnswer list_windows(CommandCall& call) {
  WindowListResult list = call.app().platform.capture->list_capture_windows();
  if (!list) return CommandAnswer::error("Failed to list windows: " + list.error());
  return CommandAnswer::ok(to_json_value(*list));
}

// A page names a monitor by its index, its place in this list, whatever the
// backend numbered it.
CommandAnswer get_capture_monitors(CommandCall& call) {
  std::vector<MonitorInfo> monitors = call.app().platform.system->enumerate_monitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    MonitorInfo& m = monitors[i];
    m.index = static_cast<std::uint32_t>(i);
    LOG_INFO("[MONITOR_ENUM] Monitor '{}': Physical=({}x{} at {},{}) DPI=({},{}) Scale=({:.2f},{:.2f})", m.name,
             m.width, m.height, m.x, m.y, 96 * m.scale_factor, 96 * m.scale_factor, m.scale_factor, m.scale_factor);
  }
  return CommandAnswer::ok(to_json_value(monitors));
}

}  // namespace

void register_capture_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_capture_monitors", K::Sync, get_capture_monitors);
  // The first listing encodes every window's icon: kept off the event loop.
  t.add("get_capture_windows", K::AsyncPool, list_windows);
  t.add("get_windows_windows", K::AsyncPool, list_windows);
}

}  // namespace vantelor
