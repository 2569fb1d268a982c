#include "project/rfc3339_time.h"

#include <fmt/format.h>

namespace vantelor {

WallClock system_wall_clock() {
  return [] { return std::chrono::system_clock::now(); };
}

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(time.time_since_epoch());
  auto day = floor<days>(sys_time<nanoseconds>(ns));
  const year_month_day date(day);
  const auto in_day = ns - day.time_since_epoch();
  const long long secs = duration_cast<seconds>(in_day).count();
  const long long frac = (in_day - seconds(secs)).count();
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                 secs / 3600, secs / 60 % 60, secs % 60);
  if (frac % 1000000 == 0 && frac != 0) {
    text += fmt::format(".{:03}", frac / 1000000);
  } else if (frac % 1000 == 0 && frac != 0) {
    text += fmt::format(".{:06}", frac / 1000);
  } else if (frac != 0) {
    text += fmt::format(".{:09}", frac);
  }
  return text + "+00:00";
}

}  // namespace vantelor
