#pragma once
// Processes of this user that an earlier run left behind, found by one exact
// argument of their command line (a browser by its profile folder), and ended.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vantelor {

// This user's processes (never the calling one) with `argument` as one whole
// argument of their command line.
std::vector<pid_t> processes_with_argument(const std::string& argument);

// SIGTERM to each, then SIGKILL to those still there after `grace`; answers how
// many were found.
std::size_t end_processes_with_argument(const std::string& argument, std::chrono::milliseconds grace);

}  // namespace vantelor
