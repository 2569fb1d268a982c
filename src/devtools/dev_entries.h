#pragma once
// devtools/: developer entry points that run one part of the capture road alone.
// Developer entry points ("vantelor --track-input 5 /tmp/out"): run one road of
// the system alone, without windows. Each lives in its own file in this folder.
#include <optional>

namespace vantelor {

// The exit code when argv[1] names a developer entry point, else nothing.
std::optional<int> run_dev_entry(int argc, char** argv);

}  // namespace vantelor
