// The cores a process may use: its affinity mask, and its cgroup's CPU quota.
#include "base/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace vantelor {
namespace {

TEST(UsableCores, QuotaLines) {
  struct Case {
    const char* line;
    std::optional<unsigned> cores;
  };
  const Case cases[] = {
      {"300000 100000", 3u},  {"250000 100000\n", 3u},  // a part of a core counts as one
      {"50000 100000", 1u},   {"max 100000", std::nullopt}, {"", std::nullopt},
      {"0 100000", std::nullopt}, {"100000 0", std::nullopt}, {"12x 100000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cores_of_cpu_max(c.line), c.cores) << '"' << c.line << '"';
}

// A thread confined to fewer CPUs than the machine has counts only those.
TEST(UsableCores, FollowTheAffinityMask) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  const unsigned everything = usable_cores();
  EXPECT_GE(everything, 1u);
  EXPECT_LE(everything, static_cast<unsigned>(CPU_COUNT(&allowed)));
  for (int want : {1, 2}) {
    if (CPU_COUNT(&allowed) < want) continue;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < want; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &fewer);
        ++taken;
      }
    }
    unsigned seen = 0;
    std::thread confined([&] {
      if (sched_setaffinity(0, sizeof(fewer), &fewer) == 0) seen = usable_cores();
    });
    confined.join();
    EXPECT_EQ(seen, std::min<unsigned>(want, everything)) << want;
  }
}

}  // namespace
}  // namespace vantelor
