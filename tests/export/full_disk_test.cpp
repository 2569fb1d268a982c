// Every FFmpeg job whose output is the product, on a disk that runs out of room.
// FFmpeg reports "Error writing trailer … No space left on device" and may still
// exit 0; each job must fail with its own text and that cause, and leave nothing
// under the final name or its partial one.
#include "edits/edit_tools.h"
#include "edits/trim_split.h"
#include "export/export_paths.h"
#include "export/gif/gif_conversion.h"
#include "export/media_commands.h"

#include "export/export_fixture.h"
#include "support/test_support.h"
#include "support/tiny_disk.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantelor {
namespace {
namespace fs = std::filesystem;
using test::TinyDisk;

class FullDisk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new test::TempDir();
    fs::create_directories(*media_ / "cap");
    const fs::path video = clip();
    const ProbeResult r = test::run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f",
                                            "lavfi", "-i", "sine=duration=2", "-c:v", "libx264", "-preset",
                                            "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-y", video.string()});
    ASSERT_TRUE(r.exit.success()) << r.err;
    test::make_wav(*media_ / "voice.wav", "sine=frequency=330:duration=2");
  }
  static void TearDownTestSuite() { delete media_; }

  static fs::path clip() { return *media_ / "cap" / "clip.mp4"; }
  static fs::path voice() { return *media_ / "voice.wav"; }

  // The clip's folder is a capture folder of a recordings root, where inputs may
  // come from; the disk's folder is granted, as a save dialog's choice is.
  FileAccess access_to(const TinyDisk& disk) const {
    const fs::path granted = fs::canonical(disk.path());
    return FileAccess{media_->path(), media_->path(),
                      [granted](const fs::path& p) { return p.parent_path() == granted; }, {}};
  }

  static test::TempDir* media_;
};
test::TempDir* FullDisk::media_ = nullptr;

// Nothing of the output under the names a user or a retry would find.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename() != ".filler") names.push_back(e.path().filename().string());
  }
  return names;
}

GifEnvironment one_worker() {
  GifEnvironment env;
  env.processors = 1;
  return env;
}

TEST_F(FullDisk, EveryProductJobFailsWithItsTextAndTheCause) {
  struct Case {
    const char* name;
    std::size_t free_bytes;
    std::function<Outcome<std::string>(const fs::path& dir, const FileAccess& access)> run;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"mux", 8 * 1024,
       [](const fs::path& dir, const FileAccess&) {
         return mux_audio_files(clip().string(), voice().string(), (dir / "out.mp4").string());
       },
       "Audio muxing failed: "},
      {"extract", 4 * 1024,
       [](const fs::path& dir, const FileAccess& access) {
         return extract_audio(clip().string(), (dir / "out.m4a").string(), access);
       },
       "Audio extraction failed: "},
      {"compress", 8 * 1024,
       [](const fs::path& dir, const FileAccess& access) {
         return compress_video(clip().string(), (dir / "out.mp4").string(), 60, [](const ExportProgress&) {}, access);
       },
       "FFmpeg compression failed"},
      {"gif", 0,
       [](const fs::path& dir, const FileAccess& access) {
         GifRequest request{clip().string(), (dir / "out.gif").string(), 60, 2, false, "full-disk", access};
         return convert_to_gif(request, one_worker());
       },
       "FFmpeg paletteuse failed"},
      {"trim", 8 * 1024,
       [](const fs::path& dir, const FileAccess&) -> Outcome<std::string> {
         auto tools = find_edit_tools();
         if (!tools) return fail(tools.error());
         auto cut = trim_copy(*tools, dir, clip(), 0, 2);
         if (!cut) return fail(cut.error());
         return cut->string();
       },
       "Trim failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TinyDisk disk(256 * 1024, c.free_bytes);
    if (!disk.refused().empty()) GTEST_SKIP() << disk.refused();
    const Outcome<std::string> made = c.run(disk.path(), access_to(disk));
    ASSERT_FALSE(made.ok()) << "answered " << *made;
    EXPECT_EQ(made.error().rfind(c.text, 0), 0u) << made.error();
    EXPECT_NE(made.error().find("No space left on device"), std::string::npos) << made.error();
    EXPECT_EQ(names_in(disk.path()), std::vector<std::string>{});
  }
  // The inputs a failed job leaves as they were.
  EXPECT_TRUE(fs::exists(clip()));
  EXPECT_TRUE(fs::exists(voice()));
}

// The same jobs with room to spare still answer their output: the check refuses
// only what FFmpeg failed to write.
TEST_F(FullDisk, WithRoomTheSameJobsSucceed) {
  TinyDisk disk(64 * 1024 * 1024, 64 * 1024 * 1024);
  if (!disk.refused().empty()) GTEST_SKIP() << disk.refused();
  const auto out = (disk / "out.mp4").string();
  auto muxed = mux_audio_files(clip().string(), voice().string(), out);
  ASSERT_TRUE(muxed.ok()) << muxed.error();
  EXPECT_GT(fs::file_size(out), 0u);
  GifRequest request{clip().string(), (disk / "out.gif").string(), 60, 2, false, "room", access_to(disk)};
  auto gif = convert_to_gif(request, one_worker());
  ASSERT_TRUE(gif.ok()) << gif.error();
  EXPECT_EQ(names_in(disk.path()), (std::vector<std::string>{"out.gif", "out.mp4"}));
}

}  // namespace
}  // namespace vantelor
