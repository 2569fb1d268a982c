#include "platform/system/system_backend.h"

#include "platform/x11_display.h"
#include "base/logger.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vantelor {
namespace {

class X11System final : public SystemBackend {
 public:
  std::vector<MonitorInfo> enumerate_monitors() override {
    std::vector<MonitorInfo> out;
    X11Display display = X11Display::open();
    if (!display) return out;
    Display* d = display.get();
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    if (!monitors) return out;
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      MonitorInfo info;
      info.index = static_cast<std::uint32_t>(out.size());
      char* name = XGetAtomName(d, m.name);
      info.name = name ? name : "";
      if (name) XFree(name);
      info.x = m.x;
      info.y = m.y;
      info.width = m.width > 0 ? static_cast<std::uint32_t>(m.width) : 0;
      info.height = m.height > 0 ? static_cast<std::uint32_t>(m.height) : 0;
      info.is_primary = m.primary != 0;
      // The monitor's name atom is stable for the server's life, as a handle would be.
      info.display_id = static_cast<std::uint32_t>(m.name);
      info.scale_factor = 1.0;
      out.push_back(info);
    }
    XRRFreeMonitors(monitors);
    // A server that marks no monitor primary: the first one stands in, as the
    // system's primary display would.
    bool any_primary = false;
    for (const auto& m : out) any_primary = any_primary || m.is_primary;
    if (!any_primary && !out.empty()) out.front().is_primary = true;
    return out;
  }
  std::uint32_t cpu_cores() override { return kernel_cpu_cores(); }
  std::uint64_t memory_bytes() override { return kernel_memory_bytes(); }
};

}  // namespace

std::unique_ptr<SystemBackend> make_x11_system_backend() { return std::make_unique<X11System>(); }

}  // namespace vantelor
