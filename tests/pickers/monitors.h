#pragma once
// Monitor records for the picker and bar tests.
#include "platform/shell/shell_backend.h"
#include "platform/system/system_backend.h"

#include <functional>
#include <memory>

namespace vantelor::test {

inline MonitorInfo monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h, double scale,
                           bool primary, std::uint32_t id) {
  MonitorInfo m;
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.scale_factor = scale;
  m.is_primary = primary;
  m.display_id = id;
  return m;
}

// A headless shell whose notifications run at once on the calling thread.
inline std::unique_ptr<ShellBackend> inline_headless_shell() {
  auto shell = make_headless_shell_backend();
  ShellHost h;
  h.post = [](std::function<void()> job) { job(); };
  h.on_window_event = [](const ShellWindowPtr&, WindowEvent&) {};
  h.on_last_window_gone = [] {};
  shell->set_host(h);
  return shell;
}

}  // namespace vantelor::test
