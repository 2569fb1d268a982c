// Which video paths an editor window may be opened on: only the recording's own
// capture folder, however the path is spelt.
#include "files/editor_video_path.h"
#include "support/core_process.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

TEST(EditorVideoPath, OnlyTheRecordingsOwnFolderPasses) {
  const fs::path dir = test::make_temp_dir("editor_video");
  const fs::path root = dir / "Recordings";
  fs::create_directories(root / "cap1");
  fs::create_directories(root / "cap2");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", root / "link");
  const std::string r = root.string();
  struct Case {
    std::string path;
    bool ok;
  } cases[] = {
      {r + "/cap1/recording.mp4", true},
      {r + "\\cap1\\recording.mp4", false},  // no such folder on Linux: "\" is part of a name there
      {r + "/cap2/../cap1/recording.mp4", true},
      {r + "/cap2/recording.mp4", false},
      {r + "/cap1/sub/recording.mp4", false},
      {dir.string() + "/elsewhere/recording.mp4", false},
      {r + "/link/recording.mp4", false},
      {"recording.mp4", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_editor_video_path(c.path, "cap1", root).ok(), c.ok) << c.path;
  }
  // A folder deleted meanwhile still answers by name.
  EXPECT_TRUE(check_editor_video_path(r + "/gone/recording.mp4", "gone", root).ok());
  EXPECT_FALSE(check_editor_video_path(r + "/cap1/recording.mp4", "", root).ok());
  // An id that climbs out, or names a sub-folder, never matches its own path.
  EXPECT_FALSE(check_editor_video_path(dir.string() + "/elsewhere/recording.mp4", "../elsewhere", root).ok());
  EXPECT_FALSE(check_editor_video_path(r + "/recording.mp4", ".", root).ok());
  EXPECT_FALSE(check_editor_video_path(r + "/cap1/sub/recording.mp4", "cap1/sub", root).ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantelor
