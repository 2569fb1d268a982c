#pragma once
// updater/: the update channel — the signed manifest, the installer download and
// its signature check, and the stand-in install step of this platform.
//
// The update check: fetch the manifest, keep only a strictly newer version, find
// this platform's installer and make sure its signature vouches for that version.
#include "base/json.h"
#include "base/outcome.h"
#include "config/updater_settings.h"
#include "updater/https_get.h"

#include <optional>
#include <string>

namespace vantelor {

inline constexpr const char* kFetchFailed = "Could not fetch a valid release JSON from the remote";
inline constexpr const char* kSignedVersionMismatch = "The signed version does not match the manifest version";

// What a check hands the front end, and what a download fetches.
struct UpdateDescription {
  std::string current_version;
  std::string version;
  std::optional<std::string> date;
  std::optional<std::string> body;  // the release notes
  Json raw_json;
  std::string url;
  std::string signature;
};

// The manifest key of the platform this build runs on.
inline constexpr const char* kUpdaterPlatformKey = "linux-x86_64";

// The publishing side signs each installer with this trusted comment.
std::string signed_version_comment(const std::string& version);

// Nothing when there is no newer version (or the endpoint answers 204).
Outcome<std::optional<UpdateDescription>> check_for_update(const UpdaterSettings& settings,
                                                           const std::string& running_version = VANTELOR_VERSION,
                                                           const HttpsGetLimits& limits = {std::chrono::seconds(30),
                                                                                           std::chrono::seconds(30),
                                                                                           std::chrono::seconds(30)});

// The description's JSON for the page, with the handle its download will name.
Json update_description_json(const UpdateDescription& update, std::uint32_t rid);

}  // namespace vantelor
