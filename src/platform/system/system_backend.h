#pragma once
// Machine facts and the monitor list. One enumeration serves the display list,
// the capture monitors and the system information, so they agree on order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantelor {

struct MonitorInfo {
  std::uint32_t index = 0;
  std::string name;  // RandR monitor name, e.g. "DP-1"; "screen" for a plain Xvfb
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool is_primary = false;
  std::uint32_t display_id = 0;  // stable per monitor for the session
  double scale_factor = 1.0;
};

class SystemBackend {
 public:
  virtual ~SystemBackend() = default;
  virtual std::vector<MonitorInfo> enumerate_monitors() = 0;
  virtual std::uint32_t cpu_cores() = 0;
  virtual std::uint64_t memory_bytes() = 0;
};

// X11 RandR monitors; machine facts from the kernel.
std::unique_ptr<SystemBackend> make_x11_system_backend();
// One 1920x1080 primary monitor; machine facts from the kernel.
std::unique_ptr<SystemBackend> make_synthetic_system_backend();

// Kernel facts shared by both backends.
std::uint32_t kernel_cpu_cores();
std::uint64_t kernel_memory_bytes();

}  // namespace vantelor
