#include "ffmpeg/audio_probes.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct DurationCase {
  const char* name;
  std::string output;
  std::optional<double> seconds;  // none: "Could not parse audio duration"
};

class DurationLine : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationLine, Parses) {
  const auto d = parse_duration_output(GetParam().output);
  if (GetParam().seconds) {
    ASSERT_TRUE(d) << d.error();
    EXPECT_DOUBLE_EQ(*d, *GetParam().seconds);
  } else {
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error(), "Could not parse audio duration");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DurationLine,
    ::testing::Values(
        DurationCase{"Fields", "  Duration: 00:01:30.50, start: 0.000000, bitrate: 1411 kb/s\n", 90.5},
        DurationCase{"OneHour", "  Duration: 01:00:00.00, start: 0.0\r\n", 3600.0},
        DurationCase{"LaterLineAnswers", "  Duration: N/A, bitrate: N/A\n  Duration: 00:00:05.00, start: 0\n", 5.0},
        DurationCase{"NotANumberIsNoAnswer", "  Duration: 00:xx:05.00, start: 0\n", std::nullopt},
        DurationCase{"NoDurationLine", "Input #0, wav, from 'a.wav':\n", std::nullopt},
        // The echoed input path (a window title) holds a duration of its own.
        DurationCase{"EchoedPathIsIgnored",
                     "Input #0, wav, from '/rec/Duration: 00:00:09.00, x/a.wav':\n  Duration: 00:00:02.00, bitrate: 1 kb/s\n",
                     2.0},
        DurationCase{"EchoedPathAlone", "Input #0, wav, from '/rec/Duration: 00:00:09.00, x/a.wav':\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioStreamLine, OnlyStreamLinesCount) {
  EXPECT_TRUE(output_has_audio_stream("  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz\n"));
  EXPECT_TRUE(output_has_audio_stream("  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz\n"));
  EXPECT_FALSE(output_has_audio_stream("Input #0, mov, from '/rec/Stream #0:1: Audio: x/recording.mp4':\n"
                                       "  Stream #0:0[0x1](und): Video: h264\n"
                                       "    title           : Audio: none\n"));
}

// Capture folders named like window titles, each made once with Debian's FFmpeg.
class CaptureFolders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new TempDir;
    const fs::path rec = root_->path() / "rec";
    make_clip(rec / "Audio: x, Duration: 00:09:09.00 with sound", true);
    make_clip(rec / "Stream #0:1: Audio: silent", false);
    fs::create_directories(rec / "wav only");
    ASSERT_EQ(system(("ffmpeg -v error -f lavfi -i sine=duration=1 -y '" + (rec / "wav only/audio.wav").string() + "'").c_str()), 0);
    fs::create_directories(rec / "dir named wav/audio.wav");
  }
  static void TearDownTestSuite() { delete root_; }
  static void make_clip(const fs::path& dir, bool with_audio) {
    fs::create_directories(dir);
    std::string cmd = "ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x64:rate=10 ";
    if (with_audio) cmd += "-f lavfi -i sine=duration=1 -c:a aac ";
    cmd += "-c:v libx264 -pix_fmt yuv420p -y '" + (dir / "recording.mp4").string() + "'";
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  }
  static fs::path rec(const std::string& name) { return root_->path() / "rec" / name; }
  static fs::path root() { return root_->path() / "rec"; }
  static TempDir* root_;
};
TempDir* CaptureFolders::root_ = nullptr;

TEST_F(CaptureFolders, AnswerPerFolder) {
  test::LogCapture logs;
  EXPECT_TRUE(has_recording_audio(rec("Audio: x, Duration: 00:09:09.00 with sound"), root()));
  EXPECT_FALSE(has_recording_audio(rec("Stream #0:1: Audio: silent"), root()));
  EXPECT_TRUE(has_recording_audio(rec("wav only"), root()));
  EXPECT_TRUE(logs.contains("Found separate audio file: " + (rec("wav only") / "audio.wav").string()));
  EXPECT_FALSE(has_recording_audio(rec("dir named wav"), root()));  // a folder is no audio file
  EXPECT_FALSE(has_recording_audio(rec("missing"), root()));
  // Outside the recordings root nothing is probed.
  EXPECT_FALSE(has_recording_audio(rec("wav only"), rec("Stream #0:1: Audio: silent")));
  EXPECT_FALSE(has_recording_audio(rec("wav only") / ".." / ".." , root()));
}

TEST_F(CaptureFolders, DurationsOfRealFiles) {
  const auto wav = probe_audio_duration(rec("wav only") / "audio.wav");
  ASSERT_TRUE(wav) << wav.error();
  EXPECT_NEAR(*wav, 1.0, 0.05);
  // The folder's name holds a false duration; the file's own line answers.
  const auto mp4 = probe_audio_duration(rec("Audio: x, Duration: 00:09:09.00 with sound") / "recording.mp4");
  ASSERT_TRUE(mp4) << mp4.error();
  EXPECT_NEAR(*mp4, 1.0, 0.1);
}

TEST_F(CaptureFolders, WithoutFfmpegOnlyTheWavCounts) {
  TempDir empty;
  test::ScopedEnv path("PATH", empty.path().string());
  test::ScopedEnv data("LOCALAPPDATA", empty.path().string());
  EXPECT_TRUE(has_recording_audio(rec("wav only"), root()));
  EXPECT_FALSE(has_recording_audio(rec("Audio: x, Duration: 00:09:09.00 with sound"), root()));
  const auto d = probe_audio_duration(rec("wav only") / "audio.wav");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "Failed to probe video: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vantelor
