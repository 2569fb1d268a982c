// Finding packaged background music by resource name, and a picked track by path.
#include "files/music_resource.h"
#include "export/export_fixture.h"
#include "support/core_process.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "mp3";
}

TEST(MusicResource, CandidateOrderAndPrecedence) {
  const fs::path dir = test::make_temp_dir("music");
  const MusicBases bases{dir / "app", dir / "tree" / "cwd", dir / "dev" / "core"};
  const fs::path p = fs::path("src") / "assets" / "music" / "presets" / "Clarity.mp3";
  const fs::path f = fs::path("src") / "assets" / "music" / "Clarity.mp3";
  const std::vector<fs::path> expected = {
      dir / "app" / "Clarity.mp3",        dir / "app" / "_up_" / p,           dir / "app" / "_up_" / f,
      dir / "tree" / "cwd" / ".." / p,    dir / "tree" / "cwd" / ".." / f,    dir / "tree" / "cwd" / p,
      dir / "tree" / "cwd" / f,           dir / "dev" / "core" / ".." / p,    dir / "dev" / "core" / ".." / f};
  EXPECT_EQ(music_candidates("Clarity.mp3", bases), expected);
  EXPECT_EQ(music_candidates("Clarity.mp3", MusicBases{std::nullopt, dir, std::nullopt}).size(), 4u);

  // Create them from the last to the first: each new one must win.
  test::LogCapture log;
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
    touch(*it);
    EXPECT_EQ(resolve_music_resource("Clarity.mp3", bases), *it);
  }
  EXPECT_TRUE(log.contains("[resolve_music_resource] Found music at: " + expected.front().string()));
  fs::remove_all(dir);
}

TEST(MusicResource, AbsolutePathsAndMisses) {
  const fs::path dir = test::make_temp_dir("music");
  const MusicBases none{};
  touch(dir / "mine.mp3");
  test::LogCapture log;
  EXPECT_EQ(resolve_music_resource((dir / "mine.mp3").string(), none), dir / "mine.mp3");
  EXPECT_TRUE(log.contains("[resolve_music_resource] Using absolute path: " + (dir / "mine.mp3").string()));
  EXPECT_EQ(resolve_music_resource((dir / "gone.mp3").string(), none), std::nullopt);
  EXPECT_TRUE(log.contains("[resolve_music_resource] Music file not found: " + (dir / "gone.mp3").string()));
  EXPECT_EQ(resolve_music_resource("No Such Track.mp3", MusicBases{dir, dir, dir}), std::nullopt);
  EXPECT_TRUE(log.contains("[resolve_music_resource] Music file not found: No Such Track.mp3"));
  fs::remove_all(dir);
}

TEST(MusicResource, ARelativeNameNeverClimbsOutOfThePackagedFolders) {
  const fs::path dir = test::make_temp_dir("music");
  const MusicBases bases{dir / "app", std::nullopt, std::nullopt};
  touch(dir / "secret.mp3");                 // reachable as app/../secret.mp3
  touch(dir / "app" / "sub" / "deep.mp3");   // reachable as app/sub/deep.mp3
  fs::create_directories(dir / "app" / "Folder.mp3");
  for (const char* name : {"../secret.mp3", "sub/deep.mp3", "..", ".", "", "Folder.mp3"}) {
    EXPECT_EQ(resolve_music_resource(name, bases), std::nullopt) << name;
  }
  EXPECT_EQ(resolve_music_resource((dir / "app").string(), bases), std::nullopt);  // a folder is no track
  fs::remove_all(dir);
}

TEST(MusicResource, PackagedPresetsAreFoundBesideTheBuiltProgram) {
  // The build places the presets where an installed program keeps them.
  const fs::path exe_dir = fs::path(VANTELOR_BINARY).parent_path();
  const MusicBases installed{exe_dir, std::nullopt, std::nullopt};
  const auto found = resolve_music_resource("Clarity.mp3", installed);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, exe_dir / "_up_" / "src" / "assets" / "music" / "presets" / "Clarity.mp3");
}

TEST(MusicResource, PackagedMusicAndClicksAreStereo48kHz) {
  // The format of the captured voices: mixing a track in changes neither.
  const fs::path assets = fs::path(VANTELOR_SOURCE_DIR) / "ui" / "public" / "assets";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(assets)) {
    if (entry.path().extension() != ".mp3") continue;
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(test::audio_format_text(entry.path()), "2 x 48000") << entry.path();
  }
  for (const char* expected : {"Clarity.mp3", "Showcase.mp3", "click_01.mp3", "click_02.mp3"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " is missing: run scripts/setup";
  }
}

}  // namespace
}  // namespace vantelor
