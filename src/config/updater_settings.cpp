#include "config/updater_settings.h"

#include "config/app_paths.h"

namespace vantelor {

UpdaterSettings default_updater_settings() {
  UpdaterSettings s;
  s.endpoints = {VANTELOR_UPDATER_ENDPOINT};
  s.pubkey = VANTELOR_UPDATER_PUBKEY;
  return s;
}

UpdaterSettings updater_settings_from_env() {
  UpdaterSettings s = default_updater_settings();
  if (auto e = env_text("VANTELOR_UPDATER_ENDPOINT"); e && !e->empty()) s.endpoints = {*e};
  if (auto k = env_text("VANTELOR_UPDATER_PUBKEY"); k && !k->empty()) s.pubkey = *k;
  return s;
}

}  // namespace vantelor
