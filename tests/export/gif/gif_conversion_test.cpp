// GIF conversion with Debian's FFmpeg on generated clips: one stopped or failing
// step, segments joined byte-wise against the one-pass GIF, and whole conversions
// with their fallback, cancel and clean-up.
#include "export/chunk_export.h"
#include "export/export_fixture.h"
#include "export/gif/ffmpeg_step.h"
#include "config/app_paths.h"
#include "export/gif/gif_arguments.h"
#include "export/gif/gif_conversion.h"
#include "export/gif/merge_segments.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include <atomic>
#include <future>
#include <mutex>
#include <random>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 10 s of testsrc2 at 15 fps: 150 frames.
fs::path make_clip(const fs::path& path, const std::string& size = "96x64", int seconds = 10) {
  const ProbeResult r = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=15", "-t",
                                    std::to_string(seconds), "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y",
                                    path.string()});
  EXPECT_TRUE(r.exit.success()) << r.err;
  return path;
}

int gif_frames(const fs::path& gif) {
  const OJson probe = probe_streams(gif);
  const OJson* v = stream_of(probe, "video");
  if (!v || !v->contains("nb_read_frames")) return -1;
  return std::stoi((*v)["nb_read_frames"].get<std::string>());
}

// The decoded frames' checksums, one per frame.
std::vector<std::string> frame_md5s(const fs::path& media) {
  const ProbeResult r = run_probe("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", media.string(), "-map",
                                             "0:v", "-f", "framemd5", "-"},
                                  probe_options(60s));
  std::vector<std::string> sums;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    sums.push_back(line.substr(line.rfind(',') + 1));
  }
  return sums;
}

// FFmpeg's structural similarity of two videos over all frames (1: identical).
double ssim(const fs::path& a, const fs::path& b) {
  const ProbeResult r = run_probe("ffmpeg", {"-hide_banner", "-i", a.string(), "-i", b.string(), "-lavfi", "ssim", "-f",
                                             "null", "-"},
                                  probe_options(60s));
  const std::size_t at = r.err.rfind("All:");
  return at == std::string::npos ? 0 : std::stod(r.err.substr(at + 4));
}

TEST(GifFfmpegStep, AStopKillsFfmpegWithinAPoll) {
  // A source without end: only the stop check ends this step.
  const FfmpegStep step{"ffmpeg",
                        {"-f", "lavfi", "-re", "-i", "testsrc2=size=64x48:rate=15", "-f", "null", "-"},
                        1000000,
                        0,
                        "endless", ""};
  std::atomic<bool> stop{false};
  std::atomic<int> reports{0};
  auto run = std::async(std::launch::async, [&] {
    return run_ffmpeg_step(step, [&] { return stop.load(); }, [&](float f, const std::optional<ProgressSample>& s) {
      EXPECT_GE(f, 0.0f);
      EXPECT_TRUE(s.has_value());
      ++reports;
    });
  });
  ASSERT_TRUE(wait_until([&] { return reports.load() > 0; }, 10s)) << "no statistics line";
  const auto asked = std::chrono::steady_clock::now();
  stop = true;
  const Status result = run.get();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_EQ(result.error(), "FFmpeg endless stopped");
  // Seen at the next 100 ms poll; the limit only tells a stop that is never seen.
  EXPECT_LT(took, 30s);
}

TEST(GifFfmpegStep, FailuresCarryFfmpegsWords) {
  TempDir dir;
  const FfmpegStep missing{"ffmpeg", palettegen_args((dir / "none.mp4").string(), (dir / "p.png").string()), 10, 1,
                           "palettegen", ""};
  const Status failed = run_ffmpeg_step(missing, [] { return false; }, {});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().rfind("FFmpeg palettegen failed (exit code: Some(1)): ", 0), 0u) << failed.error();
  EXPECT_NE(failed.error().find("No such file or directory"), std::string::npos) << failed.error();

  const FfmpegStep nowhere{(dir / "no-ffmpeg").string(), {"-version"}, 0, 0, "paletteuse", ""};
  const Status unspawned = run_ffmpeg_step(nowhere, [] { return false; }, {});
  EXPECT_EQ(unspawned.error().rfind("Failed to spawn FFmpeg for paletteuse: ", 0), 0u) << unspawned.error();
}

class GifWithClip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    media_ = new TempDir();
    make_clip(*media_ / "clip.mp4");
  }
  static void TearDownTestSuite() { delete media_; }
  static fs::path clip() { return *media_ / "clip.mp4"; }
  static TempDir* media_;
};
TempDir* GifWithClip::media_ = nullptr;

TEST_F(GifWithClip, SegmentsFromOnePaletteJoinIntoTheOnePassGif) {
  TempDir dir;
  const std::string input = ffmpeg_file_arg(clip().string());
  const std::string palette = (dir / "palette.png").string();
  ASSERT_TRUE(run_ffmpeg_step({"ffmpeg", palettegen_args(input, palette), 150, 10, "palettegen", ""}, {}, {}));
  const fs::path serial = dir / "serial.gif";
  ASSERT_TRUE(run_ffmpeg_step({"ffmpeg", paletteuse_args(input, palette, serial.string()), 150, 10, "paletteuse", ""}, {}, {}));

  const auto ranges = split_frame_ranges(150, 4);  // 38, 38, 37, 37
  std::vector<fs::path> segments;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    segments.push_back(gif_segment_path(dir.path(), k));
    const auto args = paletteuse_range_args(input, palette, ranges[k], k + 1 == ranges.size(), segments.back().string());
    ASSERT_TRUE(run_ffmpeg_step({"ffmpeg", args, ranges[k].length(), 0, "paletteuse", ""}, {}, {}));
  }
  const fs::path merged = dir / "merged.gif";
  ASSERT_TRUE(merge_gif_segments(segments, merged));
  EXPECT_EQ(gif_frames(merged), 150);
  // Each segment maps its first frame whole, where the one pass re-dithers only the
  // rectangle that changed, so a segment's first frame may differ by a few pixels.
  const auto serial_sums = frame_md5s(serial), merged_sums = frame_md5s(merged);
  ASSERT_EQ(serial_sums.size(), 150u);
  ASSERT_EQ(merged_sums.size(), 150u);
  for (std::size_t i = 0; i < 150; ++i) {
    const bool segment_start = std::any_of(ranges.begin() + 1, ranges.end(), [&](const FrameRange& r) { return r.start == i; });
    if (!segment_start) {
      EXPECT_EQ(merged_sums[i], serial_sums[i]) << "frame " << i;
    }
  }
  EXPECT_GE(ssim(merged, serial), 0.99);
}

// One conversion's surroundings, with everything it emits and logs kept.
class GifConvert : public GifWithClip {
 protected:
  void SetUp() override {
    capture_ = dir_ / "Recordings" / "capture-1";
    fs::create_directories(capture_);
    source_ = capture_ / "_gif_source.mp4";
    fs::copy_file(clip(), source_);
    tag_ = std::to_string(std::random_device{}());
    env_.emit = [this](const ExportProgress& p) {
      std::lock_guard lock(mutex_);
      events_.push_back(p);
      if (on_event_) on_event_(p);
    };
    env_.processors = 2;
    env_.new_uuid = [this] { return tag_ + "-" + std::to_string(uuids_++); };
  }
  GifRequest request(const fs::path& output, bool delete_input = false, std::uint32_t frames = 150,
                     double seconds = 10) {
    // The GIF goes where the user chose it in the save dialog.
    const fs::path chosen = fs::weakly_canonical(output);
    FileAccess access{dir_.path(), dir_ / "Recordings", [chosen](const fs::path& p) { return p == chosen; }, {}};
    return {source_.string(), output.string(), frames, seconds, delete_input, "editor-a", access};
  }
  fs::path palette(int n = 0) const { return gif_palette_path(tag_ + "-" + std::to_string(n)); }
  // Everything left beside the output but the output and the source's folder.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      if (e.path().filename() != "Recordings" && e.path().filename() != "out.gif") names.push_back(e.path().filename());
    }
    return names;
  }
  std::vector<float> percentages() {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    for (const auto& e : events_) out.push_back(e.percentage);
    return out;
  }
  // Whatever number of statistics lines FFmpeg printed: the bar never goes back,
  // stays within its 0 to 100, and the last event is the completion.
  void expect_rising_to_completion() {
    const auto pct = percentages();
    EXPECT_TRUE(std::is_sorted(pct.begin(), pct.end())) << ::testing::PrintToString(pct);
    std::lock_guard lock(mutex_);
    ASSERT_FALSE(events_.empty());
    for (std::size_t i = 0; i + 1 < events_.size(); ++i) {
      EXPECT_EQ(events_[i].stage, "gif") << i;
      EXPECT_GE(events_[i].percentage, 0.0f) << i;
      EXPECT_LE(events_[i].percentage, 100.0f) << i;
      EXPECT_LE(events_[i].current_frame, 150u) << i;
    }
    const ExportProgress& last = events_.back();
    EXPECT_EQ(last.stage, "complete");
    EXPECT_FLOAT_EQ(last.percentage, 100.0f);
    EXPECT_EQ(last.current_frame, 150u);
    EXPECT_EQ(last.total_frames, 150u);
  }

  TempDir dir_;
  fs::path capture_, source_;
  std::string tag_;
  int uuids_ = 0;
  GifEnvironment env_;
  std::mutex mutex_;
  std::vector<ExportProgress> events_;
  std::function<void(const ExportProgress&)> on_event_;
  LogCapture log_;
};

TEST_F(GifConvert, ParallelConversionCleansUpAndKeepsTheSource) {
  const fs::path out = dir_ / "out.gif";
  const auto result = convert_to_gif(request(out), env_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, out.string());
  EXPECT_TRUE(log_.contains("[ConvertToGif] Starting: " + source_.string() + " -> " + out.string() +
                            " (total_frames: 150, duration: 10.00s)"));
  EXPECT_TRUE(log_.contains("[ConvertToGif] paletteuse across 2 workers (150 frames, 2 cores)"));
  EXPECT_FALSE(log_.contains("falling back"));
  EXPECT_TRUE(log_.contains("[ConvertToGif] Completed: " + out.string()));
  EXPECT_EQ(gif_frames(out), 150);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_FALSE(fs::exists(palette()));
  // In the application's working folder, where the start-up sweep looks.
  EXPECT_EQ(palette().parent_path(), app_paths().temp_dir());
  EXPECT_TRUE(fs::exists(source_));

  // How many statistics lines FFmpeg prints depends on its speed; the joined
  // segments' 98 and the completion do not.
  const auto pct = percentages();
  ASSERT_GE(pct.size(), 2u);
  EXPECT_FLOAT_EQ(pct[pct.size() - 2], 98.0f);
  expect_rising_to_completion();
}

// A process confined to one core converts in one pass, whatever the machine has.
TEST_F(GifConvert, WorkersFollowTheCoresTheProcessMayUse) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  env_.processors = 0;
  const fs::path out = dir_ / "out.gif";
  std::optional<Outcome<std::string>> result;
  std::thread confined([&] {
    if (sched_setaffinity(0, sizeof(one), &one) == 0) result = convert_to_gif(request(out), env_);
  });
  confined.join();
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result) << result->error();
  EXPECT_FALSE(log_.contains("paletteuse across"));
  EXPECT_EQ(gif_frames(out), 150);
}

TEST_F(GifConvert, OnePassOnOneCoreDeletesTheSourceWhenAsked) {
  env_.processors = 1;
  const fs::path out = dir_ / "out.GIF";  // the extension is compared lower-cased
  const auto result = convert_to_gif(request(out, true), env_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(log_.contains("paletteuse across"));
  EXPECT_EQ(gif_frames(out), 150);
  EXPECT_FALSE(fs::exists(source_));
  EXPECT_FALSE(fs::exists(palette()));
  EXPECT_FALSE(fs::exists(out.string() + ".partial.gif"));
  expect_rising_to_completion();
}

TEST_F(GifConvert, ZeroFramesTakesOnePass) {
  const fs::path out = dir_ / "out.gif";
  const auto result = convert_to_gif(request(out, false, 0, 0), env_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(log_.contains("paletteuse across"));
  ASSERT_EQ(events_.size(), 1u);  // neither a time nor a frame count to measure against
  EXPECT_EQ(events_[0].stage, "complete");
  EXPECT_EQ(events_[0].total_frames, 0u);
}

TEST_F(GifConvert, AFailingWorkerFallsBackToOnePass) {
  // The second worker reports most of its range until the bar has shown it, then
  // fails; the one pass reports its start until the bar has shown that too. Every
  // other run is the real FFmpeg. Waiting for the bar, not for a time, keeps both
  // reports in however fast FFmpeg and the polling run.
  const fs::path bin = dir_ / "bin";
  const fs::path ffmpeg = write_script(
      bin / "ffmpeg",
      "report_until() { i=0; while [ ! -e '" + bin.string() + "'/$1 ] && [ $i -lt 600 ]; do\n"
      "  echo \"$2\" >&2; sleep 0.05; i=$((i+1)); done; }\n"
      "case \"$*\" in\n"
      "*start_frame=75*)\n"
      "  report_until worker-seen 'frame=   70 fps=0.0 q=0.0 size=0kB time=00:00:04.66 bitrate=0 speed=1x'\n"
      "  echo 'worker broke' >&2; exit 3;;\n"
      "*start_frame=*) ;;\n"
      "*paletteuse=*) report_until serial-seen 'frame=    0 fps=0.0 q=0.0 size=0kB time=00:00:00.00 bitrate=0 speed=1x';;\n"
      "esac\n"
      "exec ffmpeg \"$@\"");
  on_event_ = [&](const ExportProgress& p) {
    if (p.percentage > 20) {
      write_file(bin / "worker-seen", "");
    } else if (fs::exists(bin / "worker-seen")) {
      write_file(bin / "serial-seen", "");
    }
  };
  env_.find_ffmpeg = [&] { return ffmpeg.string(); };
  const fs::path out = dir_ / "out.gif";
  const auto result = convert_to_gif(request(out), env_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(log_.contains("[ConvertToGif] parallel paletteuse failed (FFmpeg paletteuse[1] failed (exit code: "
                            "Some(3)): worker broke); falling back to serial"));
  EXPECT_EQ(gif_frames(out), 150);
  EXPECT_EQ(leftovers(), std::vector<std::string>{"bin"});  // no segment folder, no partial
  const auto pct = percentages();
  const auto drop = std::adjacent_find(pct.begin(), pct.end(), [](float a, float b) { return b < a; });
  ASSERT_NE(drop, pct.end()) << "the one pass starts again at 10: " << ::testing::PrintToString(pct);
  EXPECT_GT(*drop, 20.0f);
  EXPECT_FLOAT_EQ(*(drop + 1), 10.0f);
  EXPECT_TRUE(std::is_sorted(drop + 1, pct.end())) << "the one pass rises from there";
  EXPECT_EQ(events_.back().stage, "complete");
}

TEST_F(GifConvert, AnUncreatableSegmentFolderFallsBackAndIsLeftAlone) {
  const fs::path out = dir_ / "out.gif";
  const fs::path blocker = dir_ / (".gif_segments_" + tag_ + "-1");  // the second uuid
  write_file(blocker, "not a folder");
  const auto result = convert_to_gif(request(out), env_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(log_.contains("parallel paletteuse failed (Failed to create GIF segment dir: "));
  EXPECT_EQ(read_file(blocker), "not a folder");
  EXPECT_EQ(gif_frames(out), 150);
}

// An FFmpeg whose palette mapping shows some progress, then dawdles: only a kill
// ends it early. Everything else is the real one.
fs::path slow_paletteuse(const fs::path& dir, const std::string& real = "ffmpeg") {
  return write_script(dir / "ffmpeg",
                      "case \"$*\" in *paletteuse=*)\n"
                      "  echo 'frame=    1 fps=0.0 q=0.0 size=0kB time=00:00:00.50 bitrate=0 speed=1x' >&2\n"
                      "  sleep 5;;\n"
                      "esac\n"
                      "exec " + real + " \"$@\"");
}

TEST_F(GifConvert, CancelFromTheSameWindowStopsWithoutFallbackOrFiles) {
  const fs::path ffmpeg = slow_paletteuse(dir_ / "bin");
  env_.find_ffmpeg = [&] { return ffmpeg.string(); };
  for (const unsigned processors : {2u, 1u}) {  // the workers, the one pass
    SCOPED_TRACE(processors);
    env_.processors = processors;
    std::atomic<bool> sent{false};
    on_event_ = [&](const ExportProgress& p) {
      if (p.percentage > 10 && !sent.exchange(true)) {
        cancel_chunk_export("editor-b", std::nullopt);  // another window: no effect
        cancel_chunk_export("editor-a", std::nullopt);
      }
    };
    const fs::path out = dir_ / "out.gif";
    const auto result = convert_to_gif(request(out, true), env_);
    ASSERT_FALSE(result);
    EXPECT_TRUE(sent);
    EXPECT_EQ(result.error(), "Export cancelled");
    EXPECT_TRUE(log_.contains("[ConvertToGif] Cancelled: " + out.string()));
    EXPECT_TRUE(log_.contains("[ConvertToGif] Failed: Export cancelled"));
    EXPECT_FALSE(log_.contains("falling back"));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(leftovers(), std::vector<std::string>{"bin"});
    EXPECT_FALSE(fs::exists(source_));  // deleteInput removes it whatever the outcome
    fs::copy_file(clip(), source_);
  }
  EXPECT_EQ(raise_gif_cancel_flags("editor-a"), 0u) << "the flags are unregistered";
}

TEST_F(GifConvert, CancelFromAnotherWindowIsIgnored) {
  std::atomic<bool> sent{false};
  on_event_ = [&](const ExportProgress&) {
    if (!sent.exchange(true)) cancel_chunk_export("editor-b", std::nullopt);
  };
  const auto result = convert_to_gif(request(dir_ / "out.gif"), env_);
  EXPECT_TRUE(result) << result.error();
}

TEST_F(GifConvert, AFailedMoveKeepsTheGifAndItsSource) {
  const fs::path out = dir_ / "out.gif";
  fs::create_directories(out / "inside");  // an existing folder where the GIF should go
  const auto result = convert_to_gif(request(out, true), env_);
  ASSERT_FALSE(result);
  const std::string partial = out.string() + ".partial.gif";
  EXPECT_EQ(result.error().rfind("Failed to move GIF into place (kept at " + partial + "): ", 0), 0u) << result.error();
  EXPECT_EQ(gif_frames(partial), 150);
  EXPECT_TRUE(fs::exists(source_));
  EXPECT_TRUE(fs::is_directory(out / "inside"));
}

TEST_F(GifConvert, RefusedArgumentsTouchNothing) {
  struct Case {
    fs::path input, output;
    bool delete_input;
    std::string error;
  };
  write_file(dir_ / "clip.mp4", "x");
  write_file(dir_ / "elsewhere" / "_gif_source.mp4", "x");
  write_file(capture_ / "_GIF_source.mp4", "x");
  const Case cases[] = {
      {source_, dir_ / "out.png", false, "Invalid file extension 'png'. Allowed: [\"gif\"]"},
      {dir_ / "clip.txt", dir_ / "out.gif", false,
       "Invalid file extension 'txt'. Allowed: [\"mp4\", \"webm\", \"mov\", \"mkv\", \"avi\"]"},
      {"relative.mp4", dir_ / "out.gif", false, "Path must be an absolute local file path"},
      {capture_ / "_GIF_source.mp4", dir_ / "out.gif", true, "delete_input is only allowed for '_gif_source.mp4'"},
      {dir_ / "clip.mp4", dir_ / "out.gif", true, "delete_input is only allowed for '_gif_source.mp4'"},
      {dir_ / "elsewhere" / "_gif_source.mp4", dir_ / "out.gif", true,
       "Access denied: path is outside allowed directories"},
  };
  for (const Case& c : cases) {
    GifRequest r = request(c.output, c.delete_input);
    r.input_path = c.input.string();
    const auto result = convert_to_gif(r, env_);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
  }
  EXPECT_FALSE(log_.contains("[ConvertToGif]"));
  EXPECT_TRUE(fs::exists(dir_ / "clip.mp4"));
  EXPECT_TRUE(fs::exists(capture_ / "_GIF_source.mp4"));
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "_gif_source.mp4"));
  EXPECT_EQ(uuids_, 0) << "no working file was named";
}

}  // namespace
}  // namespace vantelor::test
