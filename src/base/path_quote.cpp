#include "base/path_quote.h"

#include "base/text_escape.h"

namespace vantelor {

std::string quoted_path(const std::filesystem::path& path) {
  return "\"" + escape_control_text(path.string(), true) + "\"";
}

}  // namespace vantelor
