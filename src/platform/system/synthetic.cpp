#include "platform/system/system_backend.h"

namespace vantelor {
namespace {

class SyntheticSystem final : public SystemBackend {
 public:
  std::vector<MonitorInfo> enumerate_monitors() override {
    MonitorInfo m;
    m.index = 0;
    m.name = "SYNTHETIC-1";
    m.width = 1920;
    m.height = 1080;
    m.is_primary = true;
    m.display_id = 1;
    return {m};
  }
  std::uint32_t cpu_cores() override { return kernel_cpu_cores(); }
  std::uint64_t memory_bytes() override { return kernel_memory_bytes(); }
};

}  // namespace

std::unique_ptr<SystemBackend> make_synthetic_system_backend() { return std::make_unique<SyntheticSystem>(); }

}  // namespace vantelor
