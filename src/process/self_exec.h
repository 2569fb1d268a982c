#pragma once
// Starting the program anew in the same process: the children are ended first and
// no descriptor survives into the new image except the standard streams, so the
// new start finds its port, its single-instance socket and its profile free.
#include "base/outcome.h"

#include <chrono>
#include <string>
#include <vector>

namespace vantelor {

// SIGTERM to the process group of each child of this process, SIGKILL to what is
// left after `grace`, and every child reaped; answers how many there were. The
// user's programs (process/opened_programs.h) are left running.
std::size_t end_child_processes(std::chrono::milliseconds grace);

// Marks every descriptor above the standard streams close-on-exec.
void close_descriptors_on_exec();

// This process's arguments after the program's path (procfs self/cmdline).
std::vector<std::string> own_arguments();

// Replaces this process with its own executable (procfs self/exe), the same
// arguments and the same environment. Returns only when that fails.
Failure exec_self(const std::vector<std::string>& args);

}  // namespace vantelor
