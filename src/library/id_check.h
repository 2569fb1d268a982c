#pragma once
// The recording-id check, handed down by the commands that own it, so the library
// refuses exactly what every other command refuses.
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// The refusal text, or nothing when the id is valid.
using IdCheck = std::optional<std::string> (*)(std::string_view id);

}  // namespace vantelor
