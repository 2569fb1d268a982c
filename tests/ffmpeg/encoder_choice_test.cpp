#include "ffmpeg/encoder_choice.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A fake FFmpeg that logs each probe's arguments and encodes only with the
// encoders of `works` (a shell case pattern, "a|b").
fs::path fake_ffmpeg(const TempDir& dir, const std::string& works) {
  return test::write_script(dir / "ffmpeg", "echo \"$*\" >> '" + (dir / "calls").string() +
                                                "'\n"
                                                "case \"${11}\" in " + works + ") exit 0;; esac\n"
                                                "echo \"Unknown encoder '${11}'\" >&2; exit 1");
}

std::vector<std::string> calls(const TempDir& dir) {
  std::vector<std::string> out;
  std::istringstream in(test::read_file(dir / "calls"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(EncoderChoice, DebianFfmpegEndsOnLibx264) {
  const auto choice = select_recording_encoder("/usr/bin/ffmpeg");
  ASSERT_TRUE(choice) << choice.error();
  EXPECT_EQ(choice->name, "libx264");
  EXPECT_EQ(choice->args, (std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
                                                    "-b:v", "5M"}));
  EXPECT_FALSE(check_encoder("/usr/bin/ffmpeg", "libopenh264"));
  EXPECT_FALSE(check_encoder("/usr/bin/ffmpeg", "no_such_encoder"));
}

TEST(EncoderChoice, StopsAtTheFirstThatPassesWithTheExactProbe) {
  TempDir dir;
  const auto choice = select_recording_encoder(fake_ffmpeg(dir, "h264_nvenc"));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->args, recording_encoder_table().front().args);
  EXPECT_EQ(calls(dir), (std::vector<std::string>{"-hide_banner -loglevel error -f lavfi -i "
                                                  "testsrc=duration=0.1:size=64x64:rate=1 -frames:v 1 -c:v h264_nvenc "
                                                  "-f null -"}));
}

TEST(EncoderChoice, X264IsPreferredAndOpenH264IsTheLastResort) {
  {
    TempDir dir;
    const auto choice = select_recording_encoder(fake_ffmpeg(dir, "libopenh264|libx264"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->name, "libx264");
    EXPECT_EQ(calls(dir).size(), 4u);
  }
  TempDir dir;
  const auto choice = select_recording_encoder(fake_ffmpeg(dir, "libopenh264"));
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->args,
            (std::vector<std::string>{"-c:v", "libopenh264", "-b:v", "5M", "-allow_skip_frames", "1"}));
  EXPECT_EQ(calls(dir).size(), 5u);
}

TEST(EncoderChoice, NothingWorksIsAClearError) {
  TempDir dir;
  const fs::path ffmpeg = fake_ffmpeg(dir, "none");
  const auto choice = select_recording_encoder(ffmpeg);
  ASSERT_FALSE(choice);
  EXPECT_EQ(choice.error(), "No working H.264 encoder in FFmpeg at \"" + ffmpeg.string() +
                                "\" (tried h264_nvenc, h264_qsv, h264_amf, libx264, libopenh264)");
  EXPECT_EQ(calls(dir).size(), 5u);
  EXPECT_FALSE(select_recording_encoder(dir / "absent"));
}

}  // namespace
}  // namespace vantelor
