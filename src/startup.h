#pragma once
#include <string>

namespace vantelor {

// Process start-up: crash reporting, analytics, logger, recordings root, state,
// application context, the loopback server, then the event loop. Returns the exit code.
int run(int argc, char** argv);

// "\"/home/me/Documents/Vantelor/Recordings\"" with backslashes and quotes escaped.
std::string quoted_path(const std::string& path);

}  // namespace vantelor
