#pragma once
#include <string>

namespace vantelor {

// Stable per machine and account: a digest of the machine id and the user id.
std::string device_identifier();

}  // namespace vantelor
