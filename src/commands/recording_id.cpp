#include "commands/recording_id.h"

#include <locale.h>
#include <wctype.h>

namespace vantelor {
namespace {

locale_t utf8_locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

bool is_unicode_alphanumeric(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  locale_t loc = utf8_locale();
  if (!loc) return false;
  return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
}

std::u32string utf8_to_u32(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::optional<std::string> validate_recording_id(std::string_view id) {
  if (id.empty()) return "Recording ID cannot be empty";
  const std::u32string chars = utf8_to_u32(id);
  // Folder names are limited in bytes, not characters.
  if (chars.size() > 255 || id.size() > 255) return "Recording ID is too long";
  const std::string invalid = "Invalid recording ID: contains invalid characters";
  if (id.find("..") != std::string_view::npos || id.find('/') != std::string_view::npos ||
      id.find('\\') != std::string_view::npos) {
    return invalid;
  }
  for (char32_t c : chars) {
    const bool allowed = is_unicode_alphanumeric(c) || c == '(' || c == ')' || c == ',' || c == '-' ||
                         c == '.' || c == '_';
    if (!allowed || c == 0xFFFD) return invalid;
  }
  if (id.front() == '.') return "Invalid recording ID: cannot start with a dot";
  return std::nullopt;
}

}  // namespace vantelor
