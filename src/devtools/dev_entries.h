#pragma once
// devtools/: developer entry points that run one part of the capture road alone.
// Developer entry points ("vantelor --track-input 5 /tmp/out"): run one road of
// the system alone, without windows. Each lives in its own file in this folder.
#include <optional>
#include <span>
#include <string_view>

namespace vantelor {

struct DevEntry {
  std::string_view flag;
  std::string_view usage;
  int (*run)(int argc, char** argv);  // argv[0] is the flag's first argument
};

// The exit code when argv[1] names a developer entry point, else nothing. `above`
// are entries of the layers above this one, handed down by the program's root.
std::optional<int> run_dev_entry(int argc, char** argv, std::span<const DevEntry> above = {});

}  // namespace vantelor
