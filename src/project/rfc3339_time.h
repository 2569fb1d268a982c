#pragma once
// The clock the project commands stamp their times from, replaceable in tests.
// The RFC 3339 formatter ("+00:00", 0, 3, 6 or 9 fraction digits) is the one the
// cursor tracker stamps its files with.
#include "input/cursor_tracker.h"

#include <chrono>
#include <functional>

namespace vantelor {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

WallClock system_wall_clock();

}  // namespace vantelor
