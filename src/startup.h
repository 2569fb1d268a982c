#pragma once
#include <string>

namespace vantelor {

// Process start-up: crash reporting, analytics, logger, recordings root, state,
// application context, the loopback server, then the event loop. Returns the exit code.
int run(int argc, char** argv);

}  // namespace vantelor
