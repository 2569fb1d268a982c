#include "files/font_names.h"

#include "base/utf8.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace vantelor {
namespace {

locale_t utf8_locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

bool is_letter(char32_t c) {
  locale_t loc = utf8_locale();
  return loc && iswalpha_l(static_cast<wint_t>(c), loc) != 0;
}

}  // namespace

std::string clean_font_name(std::string_view raw) {
  std::u32string kept;
  for (char32_t c : utf8_to_u32(raw)) {
    if (c == U' ' || c == U'-' || c == U'_' || (c != 0xFFFD && is_unicode_alphanumeric(c))) kept += c;
  }
  const auto first = kept.find_first_not_of(U' ');
  if (first == std::u32string::npos) return {};
  const auto last = kept.find_last_not_of(U' ');
  return u32_to_utf8(std::u32string_view(kept).substr(first, last - first + 1));
}

std::string font_name_lower(std::string_view name) {
  const std::u32string chars = utf8_to_u32(name);
  locale_t loc = utf8_locale();
  std::u32string out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == 0x0130) {  // the one letter whose lower-case form is two characters
      out += U"i\u0307";
    } else if (c == 0x03A3) {  // capital sigma takes its final form at the end of a word
      const bool after_letter = i > 0 && is_letter(chars[i - 1]);
      const bool before_letter = i + 1 < chars.size() && is_letter(chars[i + 1]);
      out += (after_letter && !before_letter) ? char32_t{0x03C2} : char32_t{0x03C3};
    } else if (c < 0x80) {
      out += (c >= U'A' && c <= U'Z') ? c + 32 : c;
    } else {
      out += loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
    }
  }
  return u32_to_utf8(out);
}

std::vector<SystemFont> build_font_list(const std::vector<std::string>& raw_names) {
  struct Entry {
    std::string key;
    SystemFont font;
  };
  std::vector<Entry> entries;
  for (const std::string& raw : raw_names) {
    if (raw.empty() || raw.front() == '.' || raw.front() == '@' || raw.find("LastResort") != std::string::npos ||
        raw.find(".dfont") != std::string::npos) {
      continue;
    }
    std::string name = clean_font_name(raw);
    if (name.empty()) continue;
    std::string family = "'" + name + "', sans-serif";
    entries.push_back({font_name_lower(name), {std::move(name), std::move(family)}});
  }
  // Byte order of UTF-8 is code point order; std::string compares bytes as unsigned.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  std::vector<SystemFont> fonts;
  const std::string* previous = nullptr;
  for (Entry& e : entries) {
    if (previous && *previous == e.key) continue;
    previous = &e.key;
    fonts.push_back(std::move(e.font));
  }
  return fonts;
}

}  // namespace vantelor
