#include "base/rfc3339.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace vantelor {
namespace {

struct SplitTime {
  std::string seconds;  // "YYYY-MM-DDTHH:MM:SS"
  std::int64_t nanos;   // 0 to 999,999,999, after the whole seconds
};

// Before 1970 the remainder is negative; borrowing a second keeps the fraction
// counted forward from the whole second, as the text reads.
SplitTime split_utc(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto total = duration_cast<nanoseconds>(when.time_since_epoch()).count();
  std::int64_t secs = total / 1'000'000'000;
  std::int64_t nanos = total % 1'000'000'000;
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --secs;
  }
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return {text, nanos};
}

}  // namespace

std::string rfc3339_utc(std::chrono::system_clock::time_point when) {
  const SplitTime split = split_utc(when);
  std::string out = split.seconds;
  const std::int64_t nanos = split.nanos;
  if (nanos != 0) {
    char frac[24];
    if (nanos % 1'000'000 == 0) {
      std::snprintf(frac, sizeof frac, ".%03lld", static_cast<long long>(nanos / 1'000'000));
    } else if (nanos % 1000 == 0) {
      std::snprintf(frac, sizeof frac, ".%06lld", static_cast<long long>(nanos / 1000));
    } else {
      std::snprintf(frac, sizeof frac, ".%09lld", static_cast<long long>(nanos));
    }
    out += frac;
  }
  return out + "+00:00";
}

std::string rfc3339_utc_millis(std::chrono::system_clock::time_point when) {
  const SplitTime split = split_utc(when);
  char frac[24];
  std::snprintf(frac, sizeof frac, ".%03lld", static_cast<long long>(split.nanos / 1'000'000));
  return split.seconds + frac + "Z";
}

}  // namespace vantelor
