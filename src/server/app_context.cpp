#include "server/app_context.h"

#include "config/app_paths.h"
#include "config/updater_settings.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

std::vector<CapabilityGrant> default_capabilities() {
  return {
      {"all-windows",
       "*",
       {"core:default", "core:window:allow-close", "core:window:allow-create", "core:window:allow-destroy",
        "core:window:allow-hide", "core:window:allow-maximize", "core:window:allow-minimize",
        "core:window:allow-set-focus", "core:window:allow-set-title", "core:window:allow-show",
        "core:window:allow-start-dragging", "core:window:allow-toggle-maximize", "core:window:allow-unminimize",
        "core:webview:allow-create-webview", "core:webview:allow-create-webview-window", "dialog:default",
        "opener:default", "opener:allow-open-url", "opener:allow-open-path", "process:allow-restart",
        "updater:default", "wimbrel:allow-show-snap-overlay"}},
      {"window-pickers",
       "window-picker-*",
       {"core:default", "core:event:allow-emit", "core:window:allow-close", "core:window:allow-hide",
        "core:window:allow-show", "core:window:allow-set-focus"}},
  };
}

// A red rounded square with a white record dot; the corners outside the radius
// stay transparent, with one pixel of soft edge.
std::vector<std::uint8_t> make_default_window_icon() {
  constexpr int kSize = 256;
  constexpr double kRadius = 56.0, kDot = 64.0;
  std::vector<std::uint8_t> rgba(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double cx = std::clamp(px, kRadius, kSize - kRadius);
      const double cy = std::clamp(py, kRadius, kSize - kRadius);
      const double edge = kRadius - std::hypot(px - cx, py - cy);
      const double alpha = std::clamp(edge + 0.5, 0.0, 1.0);
      const double dot = std::clamp(kDot - std::hypot(px - kSize / 2.0, py - kSize / 2.0) + 0.5, 0.0, 1.0);
      std::uint8_t* p = &rgba[(y * kSize + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::lround(0xE5 + (0xFF - 0xE5) * dot));
      p[1] = static_cast<std::uint8_t>(std::lround(0x2D + (0xFF - 0x2D) * dot));
      p[2] = static_cast<std::uint8_t>(std::lround(0x3A + (0xFF - 0x3A) * dot));
      p[3] = static_cast<std::uint8_t>(std::lround(255 * alpha));
    }
  }
  return rgba;
}

}  // namespace

std::string PackageInfo::version() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

AppContext build_app_context() {
  AppContext ctx;
  ctx.config.updater = updater_settings_from_env();
  ctx.assets = AssetTable::embedded();
  ctx.default_window_icon = make_default_window_icon();
  ctx.capabilities = default_capabilities();
  ctx.opener_scope = {{"mailto:*"}, {"tel:*"}, {"http://*"}, {"https://*"}};
  return ctx;
}

}  // namespace vantelor
