#include "project/rfc3339_time.h"

namespace vantelor {

WallClock system_wall_clock() {
  return [] { return std::chrono::system_clock::now(); };
}

}  // namespace vantelor
