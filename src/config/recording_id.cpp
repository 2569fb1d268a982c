#include "config/recording_id.h"

#include "base/utf8.h"

namespace vantelor {

Status validate_recording_id(std::string_view id) {
  if (id.empty()) return fail("Recording ID cannot be empty");
  const std::u32string chars = utf8_to_u32(id);
  // Folder names are limited in bytes, not characters.
  if (chars.size() > 255 || id.size() > 255) return fail("Recording ID is too long");
  const std::string invalid = "Invalid recording ID: contains invalid characters";
  if (id.find("..") != std::string_view::npos || id.find('/') != std::string_view::npos ||
      id.find('\\') != std::string_view::npos) {
    return fail(invalid);
  }
  for (char32_t c : chars) {
    const bool allowed = is_unicode_alphanumeric(c) || c == '(' || c == ')' || c == ',' || c == '-' ||
                         c == '.' || c == '_';
    if (!allowed || c == 0xFFFD) return fail(invalid);
  }
  if (id.front() == '.') return fail("Invalid recording ID: cannot start with a dot");
  return done();
}

}  // namespace vantelor
