// The font commands over real fontconfig, with a private font set: copies of
// Debian's DejaVu faces renamed at scan time, so the names are ours to choose.
#include "files/system_fonts.h"
#include "support/core_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

class SystemFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDejaVu / "DejaVuSans.ttf")) GTEST_SKIP() << "fonts-dejavu is not installed";
    dir_ = test::make_temp_dir("fonts");
    fs::create_directories(dir_ / "fonts");
    // file name in the private folder -> full name (and family) it gets
    const std::vector<std::pair<std::string, std::string>> faces = {
        {"DejaVuSans.ttf", "Vantelor Fixture"},      {"DejaVuSans-Bold.ttf", "vantelor fixture"},
        {"DejaVuSerif.ttf", "@Vertical Fixture"},   {"DejaVuSansMono.ttf", ".Hidden Fixture"},
        {"DejaVuSans-Oblique.ttf", "Amber (Light)"}, {"DejaVuSerif-Bold.ttf", "&&&"},
        {"DejaVuSansMono-Bold.ttf", "abc"},          {"DejaVuSans-ExtraLight.ttf", "Abd"}};
    std::string edits;
    for (const auto& [file, name] : faces) {
      fs::copy_file(kDejaVu / file, dir_ / "fonts" / file);
      auto escape = [](std::string s) {
        std::string out;
        for (char c : s) out += c == '&' ? std::string("&amp;") : std::string(1, c);
        return out;
      };
      edits += "<match target=\"scan\"><test name=\"file\"><string>" + (dir_ / "fonts" / file).string() +
               "</string></test><edit name=\"fullname\" mode=\"assign\"><string>" + escape(name) +
               "</string></edit><edit name=\"family\" mode=\"assign\"><string>" + escape(name) +
               " Family</string></edit></match>\n";
    }
    std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                       << "<fontconfig><dir>" << (dir_ / "fonts").string() << "</dir><cachedir>"
                                       << (dir_ / "cache").string() << "</cachedir>\n"
                                       << edits << "</fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    if (old) old_ = old;
    ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
  }
  void TearDown() override {
    if (old_) {
      ::setenv("FONTCONFIG_FILE", old_->c_str(), 1);
    } else {
      ::unsetenv("FONTCONFIG_FILE");
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
  std::optional<std::string> old_;
};

TEST_F(SystemFontsTest, ListsTheOutlineFacesCleanedInOrder) {
  std::vector<std::string> names;
  for (const SystemFont& f : get_system_fonts()) names.push_back(f.name);
  // One of the two case variants of "Vantelor Fixture" survives; which one depends
  // on the font system's order.
  ASSERT_EQ(names.size(), 4u) << ::testing::PrintToString(names);
  EXPECT_EQ(names[0], "abc");
  EXPECT_EQ(names[1], "Abd");
  EXPECT_EQ(names[2], "Amber Light");
  EXPECT_TRUE(names[3] == "Vantelor Fixture" || names[3] == "vantelor fixture") << names[3];
}

TEST_F(SystemFontsTest, AvailabilityMatchesFamilyOrFullName) {
  struct Case {
    const char* name;
    bool available;
  };
  for (const Case& c : {Case{"Vantelor Fixture", true}, Case{"Vantelor Fixture Family", true},
                        Case{"Vantelor Fixture!", true},  // cleaned like the list
                        // both case variants, though the list shows only one of them
                        Case{"vantelor fixture", true}, Case{"vantelor fixture Family", true},
                        Case{"Amber Light", false},       // the raw name keeps its brackets
                        Case{"DejaVu Sans", false},       // not in this font set, though fontconfig would match it
                        Case{"!!!", false}}) {
    EXPECT_EQ(check_font_available(c.name), c.available) << c.name;
  }
}

}  // namespace
}  // namespace vantelor
