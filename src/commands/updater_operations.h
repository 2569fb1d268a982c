#pragma once
// The window shell's update and process operations, on top of updater/.
#include "commands/command.h"

#include <cstdint>

namespace vantelor {

CommandAnswer check_update(CommandCall& call);
CommandAnswer download_and_install_update(CommandCall& call, std::uint32_t rid, std::uint64_t channel_id);
CommandAnswer restart_app(CommandCall& call);

}  // namespace vantelor
