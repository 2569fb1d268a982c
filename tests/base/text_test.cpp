// The one UTF-8 decoder, the path quoting and the status texts every layer shares.
#include "base/http_status.h"
#include "base/path_quote.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(Utf8, OnlyShortestFormsOfScalarValuesAreText) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<Case> cases = {
      {"plain", true, "plain"},
      {"\xC3\xA9\xE9\x8C\xB2\xF0\x9F\x8E\xA5", true, "\xC3\xA9\xE9\x8C\xB2\xF0\x9F\x8E\xA5"},
      {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},           // U+10FFFF, the last value
      {"\xC0\xAE\xC0\xAE", false, r + r + r + r},                 // an overlong "..": each byte refused
      {"\xE0\x80\xAE", false, r + r + r},                         // overlong in three bytes
      {"\xF0\x80\x80\xAE", false, r + r + r + r},                 // overlong in four bytes
      {"\xED\xA0\x80", false, r + r + r},                         // a surrogate
      {"\xF4\x90\x80\x80", false, r + r + r + r},                 // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", false, r + r + r + r + r},         // a five-byte form
      {"a\xE9\x8C", false, "a" + r},                              // cut short: one replacement
      {"\x80x", false, r + "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy) << testing::PrintToString(c.bytes);
    EXPECT_EQ(u32_to_utf8(utf8_to_u32(c.bytes)), c.lossy) << testing::PrintToString(c.bytes);
  }
  // Encoding never writes a surrogate or a value past U+10FFFF either.
  EXPECT_EQ(u32_to_utf8(std::u32string{0xD800, 0x110000, 0x41}), r + r + "A");
}

// A cut looks only at continuation bytes, valid text or not: it never splits a
// sequence, and it keeps bytes it cannot decode rather than guessing at them.
TEST(Utf8, CutsEndOnCharacterBoundariesWhateverTheBytes) {
  struct Case {
    std::string text;
    std::string prefix;  // at most 4 bytes
    std::string suffix;  // at most 4 bytes
  };
  const std::vector<Case> cases = {
      {"abcd", "abcd", "abcd"},
      {"abcdef", "abcd", "cdef"},
      {"abc\xC3\xA9", "abc", "bc\xC3\xA9"},                 // é across the prefix's cut
      {"\xE9\x8C\xB2" "ab", "\xE9\x8C\xB2" "a", "ab"},    // 録 across the suffix's cut
      {"\x80\x80\x80\x80\x80", "", ""},                        // continuation bytes only: nothing to cut at
      {"abc\xFFz", "abc\xFF", "bc\xFFz"},                     // an invalid lead byte stays as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_prefix(c.text, 4), c.prefix) << testing::PrintToString(c.text);
    EXPECT_EQ(utf8_suffix(c.text, 4), c.suffix) << testing::PrintToString(c.text);
  }
}

TEST(PathQuote, EscapesWhatCouldForgeALine) {
  EXPECT_EQ(quoted_path("/a\\b\"c\nd\x01\te\r\x7F"), "\"/a\\\\b\\\"c\\nd\\u{1}\\te\\r\\u{7f}\"");
  EXPECT_EQ(quoted_path("/home/me/Vantelor/Écran 1"), "\"/home/me/Vantelor/Écran 1\"");
}

TEST(HttpStatus, StandardPhrasesAndUnassignedCodes) {
  const std::vector<std::pair<long, std::string>> cases = {
      {200, "200 OK"},         {404, "404 Not Found"},           {410, "410 Gone"},
      {425, "425 Too Early"},  {451, "451 Unavailable For Legal Reasons"},
      {507, "507 Insufficient Storage"}, {511, "511 Network Authentication Required"},
      {103, "103 Early Hints"}, {599, "599 <unknown status code>"}, {0, "0 <unknown status code>"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(http_status_text(code), text);
}

}  // namespace
}  // namespace vantelor
