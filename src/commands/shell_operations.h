#pragma once
#include "commands/command.h"

#include <string>
#include <vector>

namespace vantelor {

// The window shell's own operations ("plugin:<facility>|<operation>"), each behind
// the grant check of the calling window.
void register_shell_operations(CommandTable& table);

// The names register_shell_operations adds that refuse every call: granted
// operations this platform has no body for, and the operating-system facility.
std::vector<std::string> refused_shell_operations();

// The test-only control surface ("test:..."): registered only when the process
// runs with VANTELOR_TEST_CONTROL=1, behind the same token as everything else.
void register_test_control(CommandTable& table);

}  // namespace vantelor
