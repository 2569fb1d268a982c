// The edits run on small generated captures with Debian's FFmpeg; fake FFmpeg
// wrappers only where a run must fail in a way the real one won't.
#include "edits/edit_fixture.h"
#include "edits/editor_encoder.h"
#include "edits/silence_compression.h"
#include "edits/silence_detect.h"
#include "edits/speed_render.h"
#include "edits/trim_split.h"
#include "edits/video_probes.h"
#include "edits/zoom_render.h"
#include "metadata/track_sync.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using test::format_seconds;
using test::video_seconds;

const EditTools kReal{"/usr/bin/ffmpeg", "/usr/bin/ffprobe"};

// FFmpeg that runs for real unless an argument matches `pattern`; then `action`.
std::filesystem::path failing_ffmpeg(const std::filesystem::path& dir, const std::string& pattern,
                                     const std::string& action) {
  return test::write_script(dir / "ffmpeg", "for a in \"$@\"; do case \"$a\" in " + pattern + ") " + action +
                                                ";; esac; done\nexec /usr/bin/ffmpeg \"$@\"");
}

class EditRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::make_quadrant_video(*dir_ / "hd/recording.mp4", 1920, 1080, 10);
    test::make_quadrant_video(*dir_ / "small/recording.mp4", 320, 180, 4);
    test::make_quadrant_video(*dir_ / "sound/recording.mp4", 320, 180, 4, true);
    test::make_quadrant_video(*dir_ / "sound60/recording.mp4", 320, 180, 4, true, 60);
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::filesystem::path folder(const char* name) { return *dir_ / name; }
  static test::TempDir* dir_;
};
test::TempDir* EditRuns::dir_ = nullptr;

TEST_F(EditRuns, EncoderFallsToLibx264OnThisBuild) {
  const auto args = select_editor_encoder(kReal.ffmpeg);
  ASSERT_TRUE(args) << args.error();
  EXPECT_EQ(*args, (std::vector<std::string>{"-c:v", "libx264", "-preset", "veryfast", "-crf", "23"}));
  test::TempDir fake;
  EXPECT_EQ(select_editor_encoder(test::write_script(fake / "ffmpeg", "exit 1")).error(), "No H.264 encoder available");
}

TEST_F(EditRuns, ProbesAndDurationErrors) {
  EXPECT_EQ(*probe_video_dimensions(kReal.ffprobe, folder("hd") / "recording.mp4"), (VideoDimensions{1920, 1080}));
  EXPECT_NEAR(*probe_video_duration(folder("hd") / "recording.mp4"), 10, 0.05);
  EXPECT_EQ(*probe_video_frame_rate(kReal.ffprobe, folder("sound60") / "recording.mp4"), (FrameRate{60, 1}));
  test::TempDir junk;
  test::write_file(junk / "recording.mp4", "not a video");
  EXPECT_EQ(probe_video_dimensions(kReal.ffprobe, junk / "recording.mp4").error(), "Failed to get video dimensions");
  EXPECT_EQ(probe_video_duration(junk / "recording.mp4").error(), "Failed to get video duration");
  EXPECT_EQ(probe_video_frame_rate(kReal.ffprobe, junk / "recording.mp4").error(), "Failed to get video frame rate");
}

TEST_F(EditRuns, TrimAndSplitCutByStreamCopy) {
  const auto hd = folder("hd");
  const auto trimmed = trim_copy(kReal, hd, hd / "recording.mp4", 2.5, 4.5);
  ASSERT_TRUE(trimmed) << trimmed.error();
  EXPECT_EQ(*trimmed, hd / "recording_trimmed.mp4");
  EXPECT_NEAR(video_seconds(*trimmed), 4.5, 0.05);

  const auto pieces = split_copy(kReal, hd, hd / "recording.mp4", split_pieces({7, 3, 3, 0, 12}, 10));
  ASSERT_TRUE(pieces) << pieces.error();
  ASSERT_EQ(pieces->size(), 3u);
  const double lengths[] = {3, 4, 3};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*pieces)[i], hd / ("segment_" + std::to_string(i + 1) + ".mp4"));
    EXPECT_NEAR(video_seconds((*pieces)[i]), lengths[i], 0.05) << i;
  }
  EXPECT_TRUE(test::names_starting(hd, ".edit-").empty());

  // The second cut fails: the first stays, the cause names the zero-based piece.
  test::TempDir fake;
  const EditTools broken{failing_ffmpeg(fake.path(), "*segment_2.mp4", "exit 1"), kReal.ffprobe};
  std::filesystem::remove(hd / "segment_1.mp4");
  const auto failed = split_copy(broken, hd, hd / "recording.mp4", split_pieces({5}, 10));
  EXPECT_EQ(failed.error(), "Segment 1 failed");
  EXPECT_TRUE(std::filesystem::exists(hd / "segment_1.mp4"));
}

TEST_F(EditRuns, ZoomCropsTheHeldPieceAndKeepsTheLength) {
  const auto small = folder("small");
  const auto out = small / "recording_zoomed.mp4";
  // One zoom on the red quarter, one running to the end: no piece may be empty.
  const auto done = render_zoom_segments(kReal, small / "recording.mp4", out, small,
                                         {{1, 2, 0, 0, 2}, {3.2, 4, 240, 135, 2}}, {320, 180}, 4);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(test::video_frames(out), test::video_frames(small / "recording.mp4"));
  const auto probe = test::probe_streams(out);
  EXPECT_EQ((*test::stream_of(probe, "video"))["width"], 320);
  EXPECT_TRUE(test::is_blue(test::pixel_at(out, 0.5, 240, 135)));
  EXPECT_TRUE(test::is_red(test::pixel_at(out, 1.5, 240, 135)));                      // the red quarter fills the frame
  EXPECT_TRUE(test::is_blue(test::pixel_at(out, video_seconds(out) - 0.1, 40, 20)));  // zoomed on the blue corner
  EXPECT_TRUE(test::names_starting(small, ".edit-").empty());
  EXPECT_TRUE(test::names_starting(small, "segment_").empty());
}

// Ramp steps of 0.05 s are 1.5 frames at 30 fps: the re-render must still hold the
// source's frames, no more, and its sound as long as it was. Each case is a test of
// its own: a case runs FFmpeg once a piece, dozens of times, and the cases then run
// side by side.
struct ZoomLengthCase {
  const char* name;
  const char* capture;
  std::vector<ZoomRegion> regions;
};
void PrintTo(const ZoomLengthCase& c, std::ostream* os) { *os << c.name; }
class ZoomKeepsTheSourceFrameForFrame : public EditRuns, public ::testing::WithParamInterface<ZoomLengthCase> {};

TEST_P(ZoomKeepsTheSourceFrameForFrame, AndItsSound) {
  const ZoomLengthCase& c = GetParam();
  const auto f = folder(c.capture);
  const auto source = f / "recording.mp4";
  const auto out = f / "recording_zoomed.mp4";
  const auto duration = probe_video_duration(source);
  ASSERT_TRUE(duration) << duration.error();
  const auto done = render_zoom_segments(kReal, source, out, f, c.regions, {320, 180}, *duration);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(test::video_frames(out), test::video_frames(source));
  // Within one AAC frame (23 ms at 44.1 kHz) of the source's sound.
  EXPECT_NEAR(test::audio_seconds(out), test::audio_seconds(source), 0.025);
}

// Many short zooms make many pieces, whose small errors would add up: pieces of
// millisecond lengths put a frame too many into the join from about three zooms
// (some thirty-five pieces) on. Four keep a margin; each further zoom only adds a
// dozen FFmpeg runs in a row to the slowest case of the suite.
std::vector<ZoomRegion> many_short_zooms() {
  std::vector<ZoomRegion> many;
  for (int k = 0; k < 4; ++k) many.push_back({0.3 + 0.45 * k, 0.45 + 0.45 * k, 80, 45, 2});
  return many;
}

INSTANTIATE_TEST_SUITE_P(
    EditRuns, ZoomKeepsTheSourceFrameForFrame,
    ::testing::Values(ZoomLengthCase{"ManyShortZooms", "sound", many_short_zooms()},
                      ZoomLengthCase{"OneZoom", "sound", {{1, 2, 0, 0, 2}}},
                      ZoomLengthCase{"TwoZooms", "sound", {{1, 2, 0, 0, 2}, {2.6, 3.4, 240, 135, 1.5f}}},
                      ZoomLengthCase{"OneZoomAt60", "sound60", {{1, 2, 0, 0, 2}}},
                      ZoomLengthCase{"TwoZoomsAt60", "sound60", {{1, 2, 0, 0, 2}, {2.6, 3.4, 240, 135, 1.5f}}}),
    [](const ::testing::TestParamInfo<ZoomLengthCase>& info) { return std::string(info.param.name); });

TEST_F(EditRuns, ZoomStopsAtAFailedPieceAndLeavesNothingBehind) {
  const auto small = folder("small");
  std::filesystem::remove(small / "recording_zoomed.mp4");
  test::TempDir fake;
  const EditTools broken{failing_ffmpeg(fake.path(), "*piece_3.mp4", "echo 'Conversion failed!' >&2; exit 1"),
                         kReal.ffprobe};
  const auto failed = render_zoom_segments(broken, small / "recording.mp4", small / "recording_zoomed.mp4", small,
                                           {{1, 2, 0, 0, 2}}, {320, 180}, 4);
  EXPECT_EQ(failed.error(), "Segment 3 processing failed: Conversion failed!\n");
  EXPECT_FALSE(std::filesystem::exists(small / "recording_zoomed.mp4"));
  EXPECT_TRUE(test::names_starting(small, ".edit-").empty());
}

TEST_F(EditRuns, SpeedKeepsAudioAndVideoOneLength) {
  for (const char* name : {"sound", "small"}) {
    SCOPED_TRACE(name);
    const auto f = folder(name);
    const auto out = f / "recording_speed.mp4";
    const auto done = render_speed_segments(kReal, f / "recording.mp4", out, f, {{1, 3, 2}});
    ASSERT_TRUE(done) << done.error();
    EXPECT_NEAR(video_seconds(out), 3, 0.1);
    const auto probe = test::probe_streams(out);
    if (std::string(name) == "sound") {
      EXPECT_NEAR(test::audio_seconds(out), 3, 0.1);  // 4 s when the audio keeps its tempo
    } else {
      EXPECT_EQ(test::stream_of(probe, "audio"), nullptr);
    }
  }
}

class SilenceRuns : public EditRuns {
 protected:
  void SetUp() override { capture = test::make_quadrant_video(work / "cap/recording.mp4", 160, 90, 8).parent_path(); }
  void write_sync(std::optional<std::int64_t> mic_ms, std::optional<std::int64_t> system_ms) {
    TrackSyncMetadata sync;
    sync.screen_start_offset_ms = 1000;
    if (mic_ms) sync.mic_start_offset_ms = 1000 + *mic_ms;
    if (system_ms) sync.system_audio_start_offset_ms = 1000 + *system_ms;
    ASSERT_TRUE(write_track_sync_file(capture / "track_sync.json", sync).ok());
  }
  test::TempDir work;
  std::filesystem::path capture;
};

TEST_F(SilenceRuns, DetectionReadsTheWavAndHonoursTheExitCode) {
  const auto wav = test::make_gapped_tone(capture / "mic_audio.wav", 8, 2, 5);
  const auto found = detect_silence(kReal.ffmpeg, wav, 1, kSilenceNoiseDb);
  ASSERT_TRUE(found) << found.error();
  ASSERT_EQ(found->size(), 1u);
  EXPECT_NEAR((*found)[0].start_time, 2, 0.05);
  EXPECT_NEAR((*found)[0].end_time, 5, 0.05);
  EXPECT_EQ((*found)[0].compression_factor, 0.1f);

  const auto fake = test::write_script(
      work / "bin/ffmpeg", "echo 'silence_start: 1' >&2\necho 'mic_audio.wav: Invalid data found' >&2\nexit 1");
  EXPECT_EQ(
      detect_silence(fake, wav, 1, -40).error(),
      "FFmpeg silence detection failed with status: exit code: 1: silence_start: 1\nmic_audio.wav: Invalid data found");
  const auto killed = test::write_script(work / "bin/ffmpeg", "kill -9 $$");
  EXPECT_EQ(
      detect_silence(killed, wav, 1, -40).error().rfind("FFmpeg silence detection failed with status: signal: 9", 0),
      0u);
}

TEST_F(SilenceRuns, CompressesTheSilenceWhereTheOffsetPutsIt) {
  test::make_gapped_tone(capture / "mic_audio.wav", 8, 2, 5);
  test::make_wav(capture / "audio.wav", "anullsrc=r=48000:cl=stereo:d=8");
  write_sync(1000, 0);  // the voice started a second after the screen: its silence is at 3–6 s of the video
  const CaptureAudio audio = find_capture_audio(capture, 8);
  ASSERT_TRUE(audio.mic && audio.system);
  EXPECT_DOUBLE_EQ(audio.mic->offset, 1);
  const auto out = capture / "recording_silence_trimmed.mp4";
  const auto made = apply_trimming_pass(kReal, capture / "recording.mp4", out, {{3, 6, 0.1f}}, audio, 8);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, 1u);
  EXPECT_NEAR(video_seconds(out), 5.3, 0.1);
  EXPECT_NEAR(test::audio_seconds(out), 5.3, 0.1);
  // The voice is silent before its start (0–1 s) and for the compressed stretch.
  const auto quiet = test::silences(out, 0.1);
  ASSERT_EQ(quiet.size(), 2u);
  EXPECT_NEAR(quiet[1].first, 3, 0.1);
  EXPECT_NEAR(quiet[1].second, 3.3, 0.1);
}

TEST_F(SilenceRuns, OffsetBeyondTheTrackAndFailingPasses) {
  test::make_gapped_tone(capture / "mic_audio.wav", 8, 2, 5);
  write_sync(-20000, std::nullopt);  // ended long before the screen started
  const CaptureAudio audio = find_capture_audio(capture, 8);
  const auto out = capture / "recording_edited.mp4";
  ASSERT_TRUE(apply_trimming_pass(kReal, capture / "recording.mp4", out, {{1, 3, 0.3f}}, audio, 8));
  EXPECT_NEAR(video_seconds(out), 6.6, 0.1);
  EXPECT_NEAR(test::audio_seconds(out), 6.6, 0.1);

  struct Case {
    const char* action;
    const char* error;
  };
  const Case cases[] = {
      {"exit 3", "FFmpeg trimming failed with status: exit code: 3"},
      {"kill -9 $$", "FFmpeg trimming failed with status: signal: 9"},
  };
  for (const Case& c : cases) {
    const EditTools broken{failing_ffmpeg(work / "bin", "-filter_complex", c.action), kReal.ffprobe};
    EXPECT_EQ(apply_trimming_pass(broken, capture / "recording.mp4", out, {{1, 3, 0.3f}}, audio, 8).error(), c.error);
  }
}

TEST_F(SilenceRuns, NothingToCompressCopiesTheVideo) {
  const auto out = capture / "recording_silence_trimmed.mp4";
  for (const auto& periods : {std::vector<SilencePeriod>{}, std::vector<SilencePeriod>{{9, 12, 0.1f}}}) {
    const auto made = apply_trimming_pass(kReal, capture / "recording.mp4", out, periods, CaptureAudio{}, 8);
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, 0u);
    EXPECT_EQ(test::read_file(out), test::read_file(capture / "recording.mp4"));
  }
  // No WAV at all: the picture alone is compressed.
  ASSERT_TRUE(apply_trimming_pass(kReal, capture / "recording.mp4", out, {{2, 4, 0.1f}}, CaptureAudio{}, 8));
  EXPECT_NEAR(video_seconds(out), 6.2, 0.1);
  EXPECT_EQ(test::stream_of(test::probe_streams(out), "audio"), nullptr);
}

}  // namespace
}  // namespace vantelor
