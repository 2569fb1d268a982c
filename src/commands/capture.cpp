#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_capture_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "get_capture_monitors", K::Sync);
  add_pending<>(t, "get_capture_windows", K::Sync);
  add_pending<>(t, "get_windows_windows", K::Sync);
}

}  // namespace vantelor
