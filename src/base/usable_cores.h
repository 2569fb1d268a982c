#pragma once
// How many cores this process may run on: the CPUs its affinity mask allows,
// fewer when its cgroup's CPU quota grants less time than that. The machine's own
// count (std::thread::hardware_concurrency) overstates both under `taskset` or a
// container's CPU limit.
#include <optional>
#include <string_view>

namespace vantelor {

// At least 1.
unsigned usable_cores();

// The whole cores a cgroup v2 "cpu.max" line grants ("300000 100000" → 3, rounded
// up); nothing for "max …" or a line that does not parse.
std::optional<unsigned> cores_of_cpu_max(std::string_view line);

}  // namespace vantelor
