#include "recorder/stall_watchdog.h"

#include <fmt/format.h>

namespace vantelor {

std::string StallWatchdog::window_text() const {
  const auto ms = s_.stall_window.count();
  if (ms % 1000 == 0) return fmt::format("{}s", ms / 1000);
  return fmt::format("{}ms", ms);
}

}  // namespace vantelor
