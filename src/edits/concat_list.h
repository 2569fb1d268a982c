#pragma once
// The join list of FFmpeg's concat demuxer: one "file '<path>'" line per piece.
#include "base/outcome.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// Backslashes become "/", a quote inside the path closes the quoting, is escaped
// and reopens it. A path with a line break is refused: it would start a directive.
Outcome<std::string> concat_list_text(const std::vector<std::filesystem::path>& pieces);

}  // namespace vantelor
