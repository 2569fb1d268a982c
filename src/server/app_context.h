#pragma once
// The context every window is built from: the compiled-in configuration, the
// embedded front end, the default window icon and the permission tables. Built once
// at start-up on its own thread and immutable afterwards.
#include "config/app_config.h"
#include "server/asset_table.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

struct AppPaths;

// One grant of window-shell operations to the windows whose label matches
// `window_pattern` ("*" wildcards), for local pages only.
struct CapabilityGrant {
  std::string identifier;
  std::string window_pattern;
  std::vector<std::string> permissions;
};

struct LinkScopeRule {
  std::string url_pattern;
};

struct PackageInfo {
  std::string name = "vantelor";
  std::uint32_t major = 1, minor = 0, patch = 6;
  std::string package_name = "vantelor";
  std::string version() const;  // "1.0.6"
};

struct AppContext {
  AppConfig config;
  AssetTable assets;
  // 256 x 256 RGBA, rows from the top: the icon of every window that sets none.
  std::vector<std::uint8_t> default_window_icon;
  PackageInfo package_info;
  std::vector<CapabilityGrant> capabilities;
  std::vector<LinkScopeRule> opener_scope;
};

AppContext build_app_context();

}  // namespace vantelor
