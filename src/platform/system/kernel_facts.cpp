#include "platform/system/system_backend.h"

#include <sys/sysinfo.h>
#include <unistd.h>

namespace vantelor {

std::uint32_t kernel_cpu_cores() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<std::uint32_t>(n) : 1;
}

std::uint64_t kernel_memory_bytes() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

}  // namespace vantelor
