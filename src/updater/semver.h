#pragma once
// Semantic versions as manifests write them ("1.0.7", "1.1.0-beta.2+build.5"),
// ordered by precedence: the build part never counts, a pre-release ranks below
// its release.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::string build;

  std::string text() const;
};

// A leading "v" is accepted, as release tags are often written.
std::optional<SemVer> parse_semver(std::string_view text);
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace vantelor
