// The editor's font list from raw face names: what is dropped, how names are
// cleaned, and the case-blind order that keeps the first of equal names.
#include "files/font_names.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(FontNames, Cleaning) {
  struct Case {
    const char* raw;
    const char* cleaned;
  };
  for (const Case& c : {Case{"  Fira & Code (Retina).  ", "Fira  Code Retina"}, Case{"Noto_Sans-CJK 2", "Noto_Sans-CJK 2"},
                        Case{"\xE6\x98\x8E\xE6\x9C\x9D Mincho 3!", "\xE6\x98\x8E\xE6\x9C\x9D Mincho 3"},
                        Case{"&&& ...", ""}}) {
    EXPECT_EQ(clean_font_name(c.raw), c.cleaned) << c.raw;
  }
}

TEST(FontNames, LowerCaseIsTheFullMapping) {
  EXPECT_EQ(font_name_lower("ÄBC"), "äbc");
  EXPECT_EQ(font_name_lower("\xC4\xB0"), "i\xCC\x87");                        // İ becomes two characters
  EXPECT_EQ(font_name_lower("\xCE\xA3\xCE\x91\xCE\xA3"), "\xCF\x83\xCE\xB1\xCF\x82");  // ΣΑΣ → σας
}

TEST(FontNames, ListDropsSortsAndDeduplicates) {
  const std::vector<std::string> raw = {"abe", "@Vertical", ".Hidden", "My LastResort", "Old.dfont face", "Abd",
                                        "ABC",  "&&&",       "abc",     "Ärger",         "",  "Zed (Bold)"};
  std::vector<std::string> names;
  for (const SystemFont& f : build_font_list(raw)) {
    names.push_back(f.name);
    EXPECT_EQ(f.family, "'" + f.name + "', sans-serif");
  }
  // "ABC" was enumerated before "abc" and survives with its own case; "ä" sorts
  // after every ASCII letter because the order is by code point.
  EXPECT_EQ(names, (std::vector<std::string>{"ABC", "Abd", "abe", "Zed Bold", "Ärger"}));
}

}  // namespace
}  // namespace vantelor
