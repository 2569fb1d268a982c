#pragma once
// How a lower layer tells the pages something happened without knowing the event
// hub above it: whoever starts the work hands down a function that emits.
#include "base/json.h"

#include <functional>
#include <string>

namespace vantelor {

using EmitEvent = std::function<void(const std::string& event, const Json& payload)>;

}  // namespace vantelor
