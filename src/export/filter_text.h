#pragma once
// Filter graphs are texts joined with "," (filters of one chain) and ";" (chains).
#include <string>
#include <vector>

namespace vantelor {

inline std::string join_filters(const std::vector<std::string>& parts, const char* separator = ",") {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The audio stream of input `input`, as a filter graph names it: "[2:a]".
inline std::string audio_input_pad(int input) { return "[" + std::to_string(input) + ":a]"; }

// A flag as the debug lines write it.
inline std::string flag_text(bool v) { return v ? "true" : "false"; }

}  // namespace vantelor
