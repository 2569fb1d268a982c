#pragma once
// The update manifest: the offered version, its notes and date, and per platform
// the installer's address and minisign signature.
#include "base/json.h"
#include "base/outcome.h"
#include "updater/semver.h"

#include <optional>
#include <string>

namespace vantelor {

struct UpdateManifest {
  SemVer version;
  std::string version_text;  // as the manifest writes it
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  Json raw;
};

struct PlatformRelease {
  std::string url;
  std::string signature;  // Base64 of the minisign signature file
};

// Failures name the field that is missing or malformed.
Outcome<UpdateManifest> parse_update_manifest(std::string_view body);
// The entry under `platform_key` in a manifest with `platforms`, else the top-level pair.
Outcome<PlatformRelease> platform_release(const Json& manifest, const std::string& platform_key);

bool is_rfc3339_date_time(std::string_view text);

}  // namespace vantelor
