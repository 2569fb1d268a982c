#include "base/log_text.h"

#include "base/utf8.h"

namespace vantelor {

std::string log_text(std::string_view text, std::size_t max_bytes) {
  const std::string valid = utf8_lossy(text);
  const std::string_view kept = utf8_prefix(valid, max_bytes);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(kept.size() + 8);
  for (const char ch : kept) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  if (kept.size() < valid.size()) out += "…";
  return out;
}

}  // namespace vantelor
