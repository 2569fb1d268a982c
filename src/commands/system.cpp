#include "app/app.h"
#include "platform/platform.h"
#include "commands/commands.h"
#include "commands/system_info.h"

namespace vantelor {

void register_system_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_system_info", K::Sync, [](CommandCall& c) {
    SystemBackend& sys = *c.app().platform.system;
    return CommandAnswer::ok(
        to_json_value(build_system_info(sys.cpu_cores(), sys.memory_bytes(), sys.enumerate_monitors())));
  });
  t.add("get_all_displays", K::Sync, [](CommandCall& c) {
    return CommandAnswer::ok(to_json_value(build_display_list(c.app().platform.system->enumerate_monitors())));
  });
  t.add("get_displays", K::Sync, [](CommandCall&) {
    // A fixed answer on purpose: no caller reads the system through it.
    return CommandAnswer::ok(Json::array({Json::array({0u, 1920u, 1080u})}));
  });
  // App Nap is a macOS throttle; Linux does not slow a background export, so there is nothing to switch.
  t.add("disable_app_nap_for_export", K::Sync, [](CommandCall&) { return CommandAnswer::ok(); });
  t.add("enable_app_nap_after_export", K::Sync, [](CommandCall&) { return CommandAnswer::ok(); });
}

}  // namespace vantelor
