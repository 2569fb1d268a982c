#include "base/rfc3339.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using namespace std::chrono;

TEST(Rfc3339, BothFormsReadTheSameInstantInUtc) {
  const system_clock::time_point epoch{};
  struct Case {
    system_clock::duration since_epoch;
    const char* shortest;
    const char* millis;
  };
  const Case cases[] = {
      {seconds(1740821415), "2025-03-01T09:30:15+00:00", "2025-03-01T09:30:15.000Z"},
      {seconds(1740821415) + milliseconds(123), "2025-03-01T09:30:15.123+00:00", "2025-03-01T09:30:15.123Z"},
      {seconds(1740821415) + microseconds(123456), "2025-03-01T09:30:15.123456+00:00", "2025-03-01T09:30:15.123Z"},
      {seconds(1740821415) + nanoseconds(999'999'999), "2025-03-01T09:30:15.999999999+00:00",
       "2025-03-01T09:30:15.999Z"},
      // Before 1970 the fraction still counts forward from the whole second.
      {-nanoseconds(1), "1969-12-31T23:59:59.999999999+00:00", "1969-12-31T23:59:59.999Z"},
      {-milliseconds(1500), "1969-12-31T23:59:58.500+00:00", "1969-12-31T23:59:58.500Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortest);
    EXPECT_EQ(rfc3339_utc(epoch + c.since_epoch), c.shortest);
    EXPECT_EQ(rfc3339_utc_millis(epoch + c.since_epoch), c.millis);
  }
}

}  // namespace
}  // namespace vantelor
