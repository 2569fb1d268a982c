#include "base/log_text.h"

#include "base/text_escape.h"
#include "base/utf8.h"

namespace vantelor {

std::string log_text(std::string_view text, std::size_t max_bytes) {
  const std::string valid = utf8_lossy(text);
  const std::string_view kept = utf8_prefix(valid, max_bytes);
  std::string out = escape_control_text(kept);
  if (kept.size() < valid.size()) out += "…";
  return out;
}

}  // namespace vantelor
