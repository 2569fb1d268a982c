// What a crash report keeps of a failure text: its kind, and no path.
#include "base/report_text.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(ReportText, KeepsTheKindAndLeavesPathsOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"Failed to create main window: Chromium ended: /home/ana/.cache/x", "Failed to create main window"},
      {"Failed to show library window: Access denied: path is outside allowed directories", "Failed to show library window"},
      {"Cannot open /home/ana/clip.mp4 for writing", "Cannot open <path> for writing"},
      {"Navigation to http://127.0.0.1:4100/asset/%2Fhome%2Fana failed", "Navigation to <path> failed"},
      {"Missing C:\\Users\\ana\\audio.wav", "Missing <path>"},
      {"Loading (/tmp/a.json) failed", "Loading (<path>) failed"},
      {"  no display  ", "no display"},
      {": leading colon", ": leading colon"},
      {"", ""},
  };
  for (const auto& [full, kind] : cases) EXPECT_EQ(reportable_text(full), kind) << full;
}

TEST(ReportText, FileNameOnly) {
  EXPECT_EQ(file_name_only("/home/ana/build/vantelor"), "vantelor");
  EXPECT_EQ(file_name_only("libc.so.6"), "libc.so.6");
  EXPECT_EQ(file_name_only("/"), "");
}

}  // namespace
}  // namespace vantelor
