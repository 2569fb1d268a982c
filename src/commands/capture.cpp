#include "app/app.h"
#include "platform/platform.h"
#include "commands/commands.h"
#include "base/logger.h"

namespace vantelor {
namespace {

// "icon" is left out, not null, when the window has none.
Json window_json(const CaptureWindowInfo& w) {
  Json j = Json::object();
  j["title"] = w.title;
  j["class_name"] = w.class_name;
  j["hwnd"] = w.hwnd;
  j["x"] = w.x;
  j["y"] = w.y;
  j["width"] = w.width;
  j["height"] = w.height;
  if (w.icon) j["icon"] = *w.icon;
  return j;
}

CommandAnswer list_windows(CommandCall& call) {
  WindowListResult list = call.app().platform.capture->list_capture_windows();
  if (!list) return CommandAnswer::error("Failed to list windows: " + list.error());
  Json out = Json::array();
  for (const auto& w : *list) out.push_back(window_json(w));
  return CommandAnswer::ok(std::move(out));
}

CommandAnswer get_capture_monitors(CommandCall& call) {
  Json out = Json::array();
  for (const MonitorInfo& m : call.app().platform.system->enumerate_monitors()) {
    LOG_INFO("[MONITOR_ENUM] Monitor '{}': Physical=({}x{} at {},{}) DPI=({},{}) Scale=({:.2f},{:.2f})", m.name,
             m.width, m.height, m.x, m.y, 96 * m.scale_factor, 96 * m.scale_factor, m.scale_factor, m.scale_factor);
    Json j = Json::object();
    j["index"] = out.size();
    j["name"] = m.name;
    j["width"] = m.width;
    j["height"] = m.height;
    j["x"] = m.x;
    j["y"] = m.y;
    j["is_primary"] = m.is_primary;
    j["display_id"] = m.display_id;
    j["scale_factor"] = m.scale_factor;
    out.push_back(std::move(j));
  }
  return CommandAnswer::ok(std::move(out));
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
