#pragma once
// The configuration compiled into the program, with the embedded front end.
// Built once at start-up on its own thread and immutable afterwards.
#include "server/embedded_assets.h"

#include <string>

namespace vantelor {

struct AppConfig {
  std::string identifier = "app.vantelor";
  std::string product_name = "Vantelor";
  std::string version = VANTELOR_VERSION;
};

struct AppContext {
  AppConfig config;
  const EmbeddedAsset* assets = nullptr;
  std::size_t asset_count = 0;
};

AppContext build_app_context();

}  // namespace vantelor
