#pragma once
// The configuration compiled into the program: its identity, where its front end
// comes from, its security switches, its packaging inputs and the update channel's
// settings. One value of it is built at start-up (AppContext::config) and never
// changes.
#include "config/updater_settings.h"

#include <string>
#include <vector>

namespace vantelor {

struct AppConfig {
  // Identity.
  std::string product_name = "vantelor";
  std::string version = VANTELOR_VERSION;
  std::string identifier = "app.vantelor";

  // Front end: release builds serve the embedded table; development builds a local server.
  std::string frontend_dist = "../dist";
  std::string dev_url = "http://localhost:1425";

  // Security. Pages get a content-security policy (see server/page_routes.cpp); the asset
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

}  // namespace vantelor
