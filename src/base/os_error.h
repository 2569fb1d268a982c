#pragma once
#include <string>

namespace vantelor {

// The system's message for an errno value, then " (os error N)".
std::string os_error_text(int error_number);

}  // namespace vantelor
