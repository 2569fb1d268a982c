#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// Checks a recording id received from a page before any path is built from it.
// Returns the rejection text, or nothing when the id is valid.
std::optional<std::string> validate_recording_id(std::string_view id);

}  // namespace vantelor
