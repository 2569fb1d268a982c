#include "commands/commands.h"
#include "commands/pending.h"

namespace vantelor {

void register_terms_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "save_terms_agreement", K::Async);
  add_pending<>(t, "exit_app", K::Async);
  add_pending<>(t, "get_device_identifier", K::Async);
}

}  // namespace vantelor
