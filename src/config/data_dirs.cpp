#include "config/data_dirs.h"

#include "config/app_paths.h"

namespace vantelor {
namespace fs = std::filesystem;

namespace {

fs::path base_dir(const char* xdg_name, const char* home_relative) {
  if (auto appdata = env_text("APPDATA")) return *appdata;
  // XDG folders count only when absolute, as the XDG rules say.
  if (auto xdg = env_text(xdg_name); xdg && !xdg->empty() && (*xdg)[0] == '/') return *xdg;
  if (auto home = env_text("HOME")) return fs::path(*home) / home_relative;
  return ".";
}

}  // namespace

fs::path roaming_data_dir() { return base_dir("XDG_CONFIG_HOME", ".config") / "Vantelor"; }
fs::path local_data_dir() { return base_dir("XDG_DATA_HOME", ".local/share") / "Vantelor"; }

}  // namespace vantelor
