#pragma once
// The configuration compiled into the program, with the embedded front end.
// Built once at start-up on its own thread and immutable afterwards.
#include "server/asset_table.h"
#include "updater/updater_settings.h"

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

struct AppConfig {
  // Identity.
  std::string product_name = "vantelor";
  std::string version = VANTELOR_VERSION;
  std::string identifier = "app.vantelor";

  // Front end: release builds serve the embedded table; development builds a local server.
  std::string frontend_dist = "../dist";
  std::string dev_url = "http://localhost:1425";

  // Security. Pages get a content-security policy (see page_routes.cpp); the asset
  // protocol is on, confined to the folders of AppPaths::asset_scope_roots; files the user picks in
  // a dialog are granted one by one (AssetScope::grant).
  bool content_security_policy = true;
  bool asset_protocol_enabled = true;

  // Packaging inputs: icons and the one sidecar program.
  std::vector<std::string> icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                    "icons/icon.icns", "icons/icon.ico"};
  std::vector<std::string> external_bin = {"bin/ffmpeg"};

  UpdaterSettings updater;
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
