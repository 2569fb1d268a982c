#pragma once
// Percent-decoding of request paths, done once per request.
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// Strict: a "%" must be followed by two hexadecimal digits; nothing else is
// decoded ("+" stays "+", as in a path). Empty when the encoding is broken.
std::optional<std::string> percent_decode(std::string_view text);

// Every byte other than A-Z a-z 0-9 - . _ ~ as "%XX" (upper case).
std::string percent_encode(std::string_view text);

// Decodes valid "%XX" sequences and keeps any other "%" as it is, as browsers'
// header values are read.
std::string percent_decode_lenient(std::string_view text);

// The raw (still encoded) value of one query parameter of a request target.
std::optional<std::string_view> query_param(std::string_view target, std::string_view name);

// Invalid UTF-8 sequences replaced by U+FFFD.
std::string sanitize_utf8(std::string_view text);

// The target's path, without its query or fragment.
std::string_view target_path(std::string_view target);

// For log lines: control characters as \xNN, so a path can't forge a line.
std::string printable(std::string_view text);

}  // namespace vantelor
