#pragma once
// The update channel's settings, part of the compiled-in configuration (AppConfig's
// "updater"): where the check looks, whose signatures it trusts, how large an
// installer may be. The channel itself is updater/.
#include <cstdint>
#include <string>
#include <vector>

namespace vantelor {

// Where the update check looks and whose signatures it trusts. Both are build
// settings (VANTELOR_UPDATER_ENDPOINT, VANTELOR_UPDATER_PUBKEY); the core's
// environment may replace them at start (a test server, a re-keyed channel).
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of a minisign public-key file (two lines)
  std::string windows_install_mode = "passive";
  // An installer is refused past this size, or past the length its answer
  // announced: a server that never ends its answer cannot fill the disk.
  std::uint64_t installer_limit_bytes = 1ull << 30;
};

UpdaterSettings default_updater_settings();
UpdaterSettings updater_settings_from_env();

}  // namespace vantelor
