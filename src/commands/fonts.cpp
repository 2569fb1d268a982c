#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_font_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "get_system_fonts", K::Async);
  add_pending<std::string>(t, "check_font_available", K::Async, {"fontName"});
}

}  // namespace vantelor
