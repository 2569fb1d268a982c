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

}  // namespace vantelor
