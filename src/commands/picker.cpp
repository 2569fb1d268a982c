#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_picker_commands(CommandTable& t) {
  using K = CommandKind;
  using O = std::optional<std::string>;
  const std::array<const char*, 3> media{"micDevice", "cameraDevice", "systemAudioEnabled"};
  add_pending<O, O, std::optional<bool>>(t, "open_window_picker", K::AsyncPool, media);
  add_pending<O, O, std::optional<bool>>(t, "open_monitor_picker", K::AsyncPool, media);
  add_pending<O, O, std::optional<bool>>(t, "open_area_selector", K::AsyncPool, media);
  add_pending<>(t, "close_window_picker", K::Sync);
  add_pending<>(t, "close_monitor_picker", K::Sync);
  add_pending<>(t, "close_area_selector", K::Sync);
  add_pending<>(t, "get_mouse_info", K::Sync);
  add_pending<Isize>(t, "validate_window_hwnd", K::Sync, {"hwnd"});
}

}  // namespace vantelor
