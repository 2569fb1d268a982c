#pragma once
// A fatal error of the core (an exception nothing caught) is reported, with the
// stack where it ended and the loaded images, before the process ends.
#include "analytics/crash_envelope.h"

#include <vector>

namespace vantelor {

// Installs the terminate handler once; it reports only while the client is active.
void install_fatal_error_reporting();

// The calling thread's stack, innermost frame first.
std::vector<CrashFrame> current_stack();
std::vector<CrashModule> loaded_modules();

}  // namespace vantelor
