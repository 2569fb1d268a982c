#pragma once
// Text in the core is UTF-8. Bytes from outside (child programs, the environment,
// file names, pages) pass through this one decoder, which accepts only the shortest
// form of each scalar value: overlong forms, surrogates and values past U+10FFFF are
// invalid everywhere, so no two readers can disagree about what a string says.
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

struct Utf8Char {
  char32_t value = 0;
  std::size_t length = 0;  // bytes taken from the input
};

// The scalar value starting at text[at]; nothing for an invalid sequence, with
// `invalid_length` set to the length of its maximal invalid prefix (at least 1).
std::optional<Utf8Char> decode_utf8_char(std::string_view text, std::size_t at, std::size_t* invalid_length = nullptr);

bool is_valid_utf8(std::string_view text);

// Each invalid sequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view bytes);
std::u32string utf8_to_u32(std::string_view text);
// Values that are not scalar values (surrogates, past U+10FFFF) become U+FFFD.
std::string u32_to_utf8(std::u32string_view text);
void append_utf8(std::string& out, char32_t c);

// Letters and digits in the Unicode sense (ASCII, Alphabetic, Nd/Nl/No).
bool is_unicode_alphanumeric(char32_t c);

// The longest prefix of at most max_bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);
// The longest suffix of at most max_bytes that starts on a character boundary.
std::string_view utf8_suffix(std::string_view text, std::size_t max_bytes);

// The text before the first line feed, one carriage return before it removed.
std::string_view first_line(std::string_view text);

}  // namespace vantelor
