#pragma once
// Every failed system call is worded one way: the system's message, then the
// number, as "No such file or directory (os error 2)".
#include <string>
#include <system_error>

namespace vantelor {

// The system's message for an errno value, then " (os error N)".
std::string os_error_text(int error_number);
// The same form for an error code from the standard library.
std::string os_error_text(const std::error_code& error);

}  // namespace vantelor
