#pragma once
// UTC times as the project file stores them: "2025-03-01T09:30:15.123456700+00:00",
// the fraction left out when zero and cut to 3, 6 or 9 digits as the value allows.
#include <chrono>
#include <functional>
#include <string>

namespace vantelor {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

WallClock system_wall_clock();
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

}  // namespace vantelor
