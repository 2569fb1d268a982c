#include "commands/commands.h"
#include "commands/pending.h"
#include "utils/logger.h"

namespace vantelor {

void register_audio_commands(CommandTable& t) {
  using K = CommandKind;
  add_pending<>(t, "get_audio_devices", K::Async);
  t.add("set_audio_input", K::Async, [](CommandCall& c) {
    const auto id = c.arg<std::string>("deviceId");
    LOG_INFO("Setting audio input device: {}", id);
    return CommandAnswer::ok();
  });
  add_pending<>(t, "start_audio_preview", K::Async);
  add_pending<>(t, "stop_audio_preview", K::Async);
}

}  // namespace vantelor
