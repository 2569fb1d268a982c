#pragma once
// The clock the project commands stamp their times from, replaceable in tests.
// They stamp with the formatter the cursor tracker and the failure marker use.
#include "base/rfc3339.h"

#include <chrono>
#include <functional>

namespace vantelor {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

WallClock system_wall_clock();

}  // namespace vantelor
