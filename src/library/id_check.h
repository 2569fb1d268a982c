#pragma once
// The recording-id check, handed down by the commands that own it, so the library
// refuses exactly what every other command refuses.
#include "base/outcome.h"

#include <string_view>

namespace vantelor {

// Done when the id is valid, else the refusal text.
using IdCheck = Status (*)(std::string_view id);

}  // namespace vantelor
