#include "base/os_error.h"

#include <cstring>

namespace vantelor {

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace vantelor
