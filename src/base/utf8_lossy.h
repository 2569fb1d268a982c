#pragma once
// Child programs print bytes, not text: every reader turns them into valid UTF-8
// the same way, each invalid sequence becoming one U+FFFD.
#include <string>
#include <string_view>

namespace vantelor {

std::string utf8_lossy(std::string_view bytes);

// The longest prefix of at most max_bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);
// The longest suffix of at most max_bytes that starts on a character boundary.
std::string_view utf8_suffix(std::string_view text, std::size_t max_bytes);

// The text before the first line feed, one carriage return before it removed.
std::string_view first_line(std::string_view text);

}  // namespace vantelor
