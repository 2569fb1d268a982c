#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// Checks a recording id received from a page before any path is built from it.
// Returns the rejection text, or nothing when the id is valid.
std::optional<std::string> validate_recording_id(std::string_view id);

// Letters and digits in the Unicode sense (ASCII, Alphabetic, Nd/Nl/No).
bool is_unicode_alphanumeric(char32_t c);

// Decodes UTF-8; invalid sequences become U+FFFD.
std::u32string utf8_to_u32(std::string_view text);
std::string u32_to_utf8(std::u32string_view text);

}  // namespace vantelor
