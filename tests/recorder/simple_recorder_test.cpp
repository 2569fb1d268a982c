#include "recorder/frame_timer.h"
#include "recorder/simple_recorder.h"
#include "platform/capture/synthetic.h"

#include "support/core_process.h"
#include "support/test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cmath>
#include <sstream>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Frames in the file as FFmpeg's own decoder counts them.
int decoded_frames(const fs::path& mp4) {
  const std::string out = test::run_output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                   "stream=nb_read_frames -of default=nw=1:nk=1 '" + mp4.string() + "'");
  return out.empty() ? -1 : std::stoi(out);
}

// Targets in the resolved form the session hands the recorder: found in the
// synthetic desktop's one monitor listing.
MonitorItem synthetic_monitor() { return monitor_item(make_synthetic_system_backend()->enumerate_monitors().front()); }
MonitorTarget monitor_target() { return MonitorTarget{synthetic_monitor()}; }
AreaTarget area_target(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) {
  return AreaTarget{synthetic_monitor(), x, y, width, height};
}

struct RecorderFixture {
  fs::path dir;
  std::shared_ptr<SyntheticCaptureScript> script = std::make_shared<SyntheticCaptureScript>();
  std::shared_ptr<SyntheticCaptureStats> stats = std::make_shared<SyntheticCaptureStats>();
  std::unique_ptr<CaptureBackend> capture;
  std::shared_ptr<SharedTrackSync> sync = std::make_shared<SharedTrackSync>();
  RecorderSettings settings;

  RecorderFixture() {
    dir = fs::temp_directory_path() / ("vantelor-rec-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir);
    script->frames = {SyntheticFrame{5ms, 64, 48}};
    script->windows = {CaptureWindowInfo{"Synthetic Editor", "Editor", 42, 0, 0, 64, 48, std::nullopt}};
    settings.encoder_args = std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast"};
  }
  ~RecorderFixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Checked first, as the session checks a request before it builds a recorder.
  Outcome<std::unique_ptr<SimpleRecorder>> create(std::uint32_t fps, const CaptureTarget& target) {
    if (auto valid = validate_capture_request(fps, target); !valid) return fail(valid.error());
    capture = make_synthetic_capture_backend(script, stats);
    settings.capture = capture.get();
    return SimpleRecorder::create(dir / "recording.mp4", fps, std::nullopt, std::nullopt, target, sync,
                                  std::chrono::steady_clock::now(), settings);
  }
  std::unique_ptr<SimpleRecorder> created(std::uint32_t fps, const CaptureTarget& target) {
    auto r = create(fps, target);
    if (!r) {
      ADD_FAILURE() << r.error();
      return nullptr;
    }
    return std::move(*r);
  }
  std::string error_of(std::uint32_t fps, const CaptureTarget& target) {
    auto r = create(fps, target);
    return r ? std::string("(created)") : r.error();
  }
};

TEST(SimpleRecorder, RecordsAConstantRateVideoWhoseFramesMatchTheTimer) {
  RecorderFixture f;
  auto recorder = f.created(30, monitor_target());
  ASSERT_TRUE(recorder);
  EXPECT_EQ(recorder->width(), 64u);
  EXPECT_EQ(recorder->height(), 48u);
  ASSERT_EQ(recorder->start(monitor_target()).error(), "");
  EXPECT_EQ(recorder->state(), RecorderState::Recording);
  std::this_thread::sleep_for(1000ms);
  recorder->stop();
  EXPECT_EQ(recorder->state(), RecorderState::Stopped);
  const auto stopped_after = std::chrono::steady_clock::now() - *recorder->recording_start();
  ASSERT_EQ(recorder->finalize().error(), "");
  ASSERT_TRUE(recorder->outcome() && recorder->outcome()->ok());

  const std::uint64_t written = recorder->frames_written();
  const auto due = due_frame_index(30, std::chrono::duration_cast<std::chrono::microseconds>(stopped_after));
  // The timer never runs ahead of the clock. How closely it keeps up is its own
  // tests' matter, on a clock of their own: here a loaded machine may lag.
  EXPECT_GE(written, 1u);
  EXPECT_LE(recorder->frames_taken(), due + 1);
  const fs::path mp4 = f.dir / "recording.mp4";
  EXPECT_EQ(decoded_frames(mp4), static_cast<int>(written)) << "every frame written is one frame of the video";
  const std::string length = test::run_output("ffprobe -v error -select_streams v:0 -show_entries stream=duration -of "
                                      "default=nw=1:nk=1 '" + mp4.string() + "'");
  ASSERT_FALSE(length.empty());
  // 30 fps: the length is the frames the writer dealt with, also any a loaded
  // machine made it leave out (the frame before each lasts longer).
  EXPECT_NEAR(std::stod(length), recorder->frames_taken() / 30.0, 1.0 / 30);
  EXPECT_EQ(f.stats->runs_active.load(), 0) << "the capture thread has ended";
  // The second finalize repeats the outcome without waiting.
  EXPECT_EQ(recorder->finalize().error(), "");
  std::lock_guard lock(f.sync->mutex);
  EXPECT_GE(f.sync->value.screen_start_offset_ms, 0);
  EXPECT_FALSE(f.sync->value.mic_start_offset_ms);
  EXPECT_FALSE(f.sync->value.system_audio_start_offset_ms);
}

// FFmpeg takes about a quarter of the frames that fall due. The writer leaves out
// what it cannot take, each frame keeping its own time: the video lasts as long as
// the capture, its frames stay at their times, and the recorder says it is behind.
TEST(SimpleRecorder, BehindASlowEncoderFramesAreLeftOutAndTheVideoKeepsTheCapturesLength) {
  RecorderFixture f;
  f.settings.ffmpeg_path = VANTELOR_TEST_DATA "/ffmpeg_quarter_speed.sh";
  f.script->frames = {SyntheticFrame{16ms, 1280, 720}};  // each frame distinct, larger than the pipe
  auto recorder = f.created(30, monitor_target());
  ASSERT_TRUE(recorder);
  ASSERT_EQ(recorder->start(monitor_target()).error(), "");
  const auto t0 = *recorder->recording_start();
  const auto behind = recorder->encoder_behind();
  ASSERT_TRUE(test::wait_until([&] { return behind(); }, 60s)) << "the encoder is said to be behind";
  std::this_thread::sleep_for(1s);
  const auto asked = std::chrono::steady_clock::now();
  recorder->stop();
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_EQ(recorder->finalize().error(), "");
  EXPECT_FALSE(behind()) << "a stopped recording is behind no more";

  const std::uint64_t written = recorder->frames_written();
  EXPECT_LT(written * 2, recorder->frames_taken()) << "most frames were left out";
  const fs::path mp4 = f.dir / "recording.mp4";
  EXPECT_EQ(decoded_frames(mp4), static_cast<int>(written));
  const std::string length = test::run_output("ffprobe -v error -show_entries format=duration -of "
                                              "default=nw=1:nk=1 '" + mp4.string() + "'");
  ASSERT_FALSE(length.empty());
  const double seconds = std::stod(length);
  EXPECT_GE(seconds + 1.0 / 30, std::chrono::duration<double>(asked - t0).count())
      << "the video lasts as long as the capture";
  EXPECT_LE(seconds, std::chrono::duration<double>(stopped - t0).count() + 2.0 / 30) << "and no longer";
  // Every frame shows at its own frame time, none earlier than its capture.
  const std::string times = test::run_output("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time "
                                             "-of csv=p=0 '" + mp4.string() + "'");
  std::istringstream lines(times);
  int frames = 0;
  for (double at; lines >> at; ++frames) {
    EXPECT_NEAR(at * 30, std::round(at * 30), 0.01) << at;
  }
  EXPECT_EQ(frames, static_cast<int>(written));
}

TEST(SimpleRecorder, OddAreasAreScaledToEvenSizesByFfmpeg) {
  const auto args = recorder_ffmpeg_args(1921, 1081, 30, {"-c:v", "libx264"}, "/x/recording.mp4");
  const std::vector<std::string> want = {"-hide_banner", "-nostats", "-f", "matroska", "-i", "pipe:0", "-vf",
                                         "scale=1920:1080", "-fps_mode", "vfr", "-r", "30", "-c:v", "libx264",
                                         "-pix_fmt", "yuv420p", "-threads", "0", "-g", "60", "-movflags",
                                         "+frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "1000000",
                                         "-flush_packets", "1", "-y", "/x/recording.mp4"};
  EXPECT_EQ(args, want);
  const auto even = recorder_ffmpeg_args(1920, 1080, 60, {}, "o.mp4");
  EXPECT_EQ(std::count(even.begin(), even.end(), std::string("-vf")), 0);

  RecorderFixture f;
  auto recorder = f.created(30, area_target(5, 7, 33, 21));
  ASSERT_TRUE(recorder);
  EXPECT_EQ(recorder->width(), 33u);
  ASSERT_EQ(recorder->start(area_target(5, 7, 33, 21)).error(), "");
  ASSERT_TRUE(test::wait_until([&] { return recorder->frames_written() >= 3; }, 60000ms));
  recorder->stop();
  ASSERT_EQ(recorder->finalize().error(), "");
  EXPECT_EQ(test::run_output("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" +
                     (f.dir / "recording.mp4").string() + "'"),
            "32,20\n");
}

TEST(SimpleRecorder, AnAreaLargerThanItsMonitorIsCapturedWithBlackWhereTheSourceEnds) {
  RecorderFixture f;
  f.script->frames = {SyntheticFrame{5ms, 64, 48, 0, 0, SyntheticPattern::Solid, 0xffffffff}};
  // Wider than the 1920-pixel monitor and mostly on it; the source frame sits at
  // (40, 20) within the area.
  const AreaTarget area = area_target(-40, -20, 2000, 60);
  auto recorder = f.created(30, area);
  ASSERT_TRUE(recorder);
  EXPECT_EQ(recorder->width(), 2000u);
  ASSERT_EQ(recorder->start(area).error(), "");
  ASSERT_TRUE(test::wait_until([&] { return recorder->frames_written() >= 3; }, 60000ms));
  recorder->stop();
  ASSERT_EQ(recorder->finalize().error(), "");
  const std::string mp4 = (f.dir / "recording.mp4").string();
  EXPECT_EQ(test::run_output("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + mp4 + "'"), "2000,60\n");
  // One grey byte per pixel: white inside the source frame, black around it.
  const std::string gray = test::run_output("ffmpeg -v error -i '" + mp4 + "' -frames:v 1 -f rawvideo -pix_fmt gray -");
  ASSERT_EQ(gray.size(), 2000u * 60u);
  auto at = [&](int x, int y) { return static_cast<unsigned char>(gray[std::size_t(y) * 2000 + x]); };
  EXPECT_GT(at(72, 40), 200);
  for (auto [x, y] : {std::pair{10, 10}, {1000, 40}, {72, 5}, {1990, 50}}) EXPECT_LT(at(x, y), 40) << x << "," << y;
}

TEST(SimpleRecorder, RefusesBadRequestsBeforeAnythingStarts) {
  struct Case {
    std::uint32_t fps;
    CaptureTarget target;
    std::string error;
  };
  const Case cases[] = {
      {0, monitor_target(), "Invalid fps: 0"},
      {241, monitor_target(), "Invalid fps: 241"},
      {30, area_target(10, 10, 0, 100), "Invalid capture area: 0x100 is too small (at least 2x2 pixels)"},
      {30, area_target(10, 10, 1, 1), "Invalid capture area: 1x1 is too small (at least 2x2 pixels)"},
      {30, area_target(0, 0, 4294967295u, 100),
       "Invalid capture area: 4294967295x100 at (0, 0) lies mostly outside its monitor"},
      {30, area_target(1800, 0, 400, 300),
       "Invalid capture area: 400x300 at (1800, 0) lies mostly outside its monitor"},
      {30, area_target(2147483000, 2147483000, 100, 100),
       "Invalid capture area: 100x100 at (2147483000, 2147483000) lies mostly outside its monitor"},
      {30, PrimaryMonitorTarget{}, "Failed to get monitor"},  // a desktop that listed no monitor
      {30, WindowByHwndTarget{7},
       "Target window is no longer available (HWND: 7). The window may have been closed. Please select the window "
       "again."},
  };
  for (const Case& c : cases) {
    RecorderFixture f;
    EXPECT_EQ(f.error_of(c.fps, c.target), c.error);
    EXPECT_EQ(f.stats->runs_started.load(), 0) << c.error << ": nothing was captured";
    EXPECT_FALSE(fs::exists(f.dir / "recording.mp4")) << c.error << ": FFmpeg never started";
  }
}

TEST(SimpleRecorder, StartAndSizeFailuresLeaveNoThreadRunning) {
  {
    RecorderFixture f;
    f.script->no_frames = true;
    EXPECT_EQ(f.error_of(30, WindowByHwndTarget{42}),
              "Failed to detect actual capture size for window (HWND: 42). Possible causes: capture target not "
              "ready, permissions issue, or target closed during detection.");
    EXPECT_EQ(f.stats->runs_active.load(), 0);
  }
  {
    RecorderFixture f;
    f.script->silent_from_run = 1;  // the size probe sees a frame, the recording never does
    auto recorder = f.created(30, WindowByHwndTarget{42});
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->start(WindowByHwndTarget{42}).error(), "Timeout waiting for first frame");
    EXPECT_EQ(recorder->state(), RecorderState::Preparing);
    EXPECT_EQ(f.stats->runs_active.load(), 0) << "a failed start stops its capture";
    EXPECT_EQ(recorder->start(WindowByHwndTarget{42}).error(), "Recorder not prepared. Call prepare() first");
  }
  {
    RecorderFixture f;
    f.settings.ffmpeg_path = "/nonexistent/ffmpeg";
    auto r = f.create(30, monitor_target());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Failed to spawn FFmpeg: ", 0), 0u) << r.error();
    EXPECT_NE(r.error().find("os error"), std::string::npos) << r.error();
  }
}

TEST(SimpleRecorder, FinalizeTurnsEveryEndingIntoItsText) {
  {
    // Never started: the input closes, FFmpeg exits 0, and nothing was written.
    RecorderFixture f;
    f.settings.ffmpeg_path = VANTELOR_TEST_DATA "/fake_ffmpeg_ok.sh";
    auto recorder = f.created(30, monitor_target());
    ASSERT_TRUE(recorder);
    recorder->stop();  // warns: not recording
    EXPECT_EQ(recorder->finalize().error(),
              "No frames were written to FFmpeg - the recording is empty. Last output:\n"
              "(no FFmpeg output captured)");
    EXPECT_EQ(recorder->outcome()->reason, RecordingOutcome::Reason::Empty);
  }
  {
    RecorderFixture f;
    f.settings.ffmpeg_path = VANTELOR_TEST_DATA "/fake_ffmpeg_fail.sh";
    auto recorder = f.created(30, monitor_target());
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorder->start(monitor_target()).error(), "");
    ASSERT_TRUE(test::wait_until([&] { return recorder->frames_written() >= 1; }, 60000ms));
    recorder->stop();
    EXPECT_EQ(recorder->finalize().error(),
              "FFmpeg exited with exit code: 3. Last output:\n"
              "Error while encoding: synthetic failure");
    EXPECT_EQ(recorder->outcome()->reason, RecordingOutcome::Reason::EncoderExited);
  }
  // FFmpeg takes every frame and exits 0, but what it leaves is no video.
  struct Leftover {
    const char* script;  // after the frames are read; $out is the output path
    const char* want;
  } leftovers[] = {
      {"exit 0", "FFmpeg could not write its output: output file is missing. Last output:\n(no FFmpeg output captured)"},
      {": > \"$out\"; exit 0", "FFmpeg could not write its output: output file is empty. Last output:\n(no FFmpeg output captured)"},
      {"printf 'data' > \"$out\"; echo '[mp4 @ 0x1] Error writing trailer of x.mp4: No space left on device' >&2",
       "FFmpeg could not write its output: [mp4 @ 0x1] Error writing trailer of x.mp4: No space left on device. "
       "Last output:\n[mp4 @ 0x1] Error writing trailer of x.mp4: No space left on device"},
  };
  for (const Leftover& l : leftovers) {
    RecorderFixture f;
    f.settings.ffmpeg_path =
        test::write_script(f.dir / "ffmpeg.sh", std::string("for a; do out=$a; done\ncat >/dev/null\n") + l.script)
            .string();
    auto recorder = f.created(30, monitor_target());
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorder->start(monitor_target()).error(), "");
    ASSERT_TRUE(test::wait_until([&] { return recorder->frames_written() > 0; }, 60s));
    recorder->stop();
    EXPECT_EQ(recorder->finalize().error(), l.want) << l.script;
    EXPECT_EQ(recorder->outcome()->reason, RecordingOutcome::Reason::WriteFailed);
  }
}

TEST(SimpleRecorder, StopReturnsWhileFfmpegHangsAndTheWatchdogEndsIt) {
  RecorderFixture f;
  f.settings.ffmpeg_path = VANTELOR_TEST_DATA "/fake_ffmpeg_hang.sh";
  // Short only here: tiny frames on a loaded machine can stay under the I/O mark
  // for a second or two while FFmpeg still works.
  f.settings.watchdog.stall_window = 1500ms;
  f.script->frames = {SyntheticFrame{5ms, 320, 240}};  // 300 KiB frames fill the 1 MiB pipe at once
  auto recorder = f.created(60, monitor_target());
  ASSERT_TRUE(recorder);
  ASSERT_EQ(recorder->start(monitor_target()).error(), "");
  // Frames are going into the pipe that nothing reads.
  ASSERT_TRUE(test::wait_until([&] { return recorder->frames_written() >= 1; }, 60000ms));
  const auto asked = std::chrono::steady_clock::now();
  recorder->stop();
  const auto took = std::chrono::steady_clock::now() - asked;
  // Bounded by the stall window (1.5 s here); the limit only tells a stop that
  // waits for the hung encoder (ten minutes).
  EXPECT_LT(took, 60s);
  const Status finalized = recorder->finalize();
  ASSERT_FALSE(finalized.ok());
  EXPECT_EQ(finalized.error().rfind("FFmpeg stopped making progress (under 1048576 bytes of I/O in 1500ms); FFmpeg "
                                    "was killed and the video keeps only its whole fragments. Last output:\n",
                                    0),
            0u)
      << finalized.error();
  EXPECT_EQ(recorder->outcome()->reason, RecordingOutcome::Reason::EncoderStalled);
  EXPECT_EQ(f.stats->runs_active.load(), 0);
}

TEST(SimpleRecorder, ReleasingInAnyStateJoinsEverything) {
  RecorderFixture f;
  f.settings.ffmpeg_path = VANTELOR_TEST_DATA "/fake_ffmpeg_ok.sh";
  {
    auto recorder = f.created(30, monitor_target());
    ASSERT_TRUE(recorder);
    ASSERT_EQ(recorder->prepare(monitor_target()).error(), "");
    EXPECT_EQ(recorder->state(), RecorderState::Prepared);
    EXPECT_EQ(f.stats->runs_active.load(), 1);
  }
  EXPECT_EQ(f.stats->runs_active.load(), 0) << "release stops the capture of a recorder that never recorded";
}

}  // namespace
}  // namespace vantelor
