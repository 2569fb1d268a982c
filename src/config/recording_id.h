#pragma once
#include "base/outcome.h"

#include <string_view>

namespace vantelor {

// Checks a recording id received from a page before any path is built from it.
// Done when the id is valid, else the rejection text.
Status validate_recording_id(std::string_view id);

}  // namespace vantelor
