#pragma once
// Times written into our files and reports, always in UTC.
#include <chrono>
#include <string>

namespace vantelor {

// "2025-03-01T09:30:15.123+00:00": the fraction as short as it can be of 0, 3, 6
// or 9 digits, so a whole second reads without one.
std::string rfc3339_utc(std::chrono::system_clock::time_point when);

// "2025-03-01T09:30:15.123Z": always milliseconds, the form a crash service reads.
std::string rfc3339_utc_millis(std::chrono::system_clock::time_point when);

}  // namespace vantelor
