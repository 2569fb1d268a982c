#pragma once
// Text from outside (ids, names, labels) on its way into a log line: a newline or
// NUL in it must not start a line of its own, and a megabyte of it must not
// become a megabyte of log.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantelor {

inline constexpr std::size_t kLogTextMaxBytes = 256;

// Control characters and backslashes escaped ("\n", "\0", "\u{1}"), invalid UTF-8 made
// valid, and cut on a character boundary with "…" after max_bytes.
std::string log_text(std::string_view text, std::size_t max_bytes = kLogTextMaxBytes);

}  // namespace vantelor
