// The GIF conversion's pure pieces: frame ranges, the combined worker progress,
// progress from statistics lines, the merge's checks on crafted bytes, and the
// source clean-up's name and place checks.
#include "export/gif/ffmpeg_step.h"
#include "export/gif/frame_ranges.h"
#include "export/gif/gif_conversion.h"
#include "export/gif/gif_source.h"
#include "export/gif/merge_segments.h"
#include "export/gif/worker_progress.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::uint32_t> lengths(const std::vector<FrameRange>& ranges) {
  std::vector<std::uint32_t> out;
  std::uint32_t expected_start = 0;
  for (const FrameRange& r : ranges) {
    EXPECT_EQ(r.start, expected_start);
    expected_start = r.end;
    out.push_back(r.length());
  }
  return out;
}

TEST(GifFrameRanges, SplitsContiguouslyWithTheLongerRangesFirst) {
  struct Case {
    std::uint32_t frames, workers;
    std::vector<std::uint32_t> lengths;
  };
  const Case cases[] = {
      {100, 6, {17, 17, 17, 17, 16, 16}},
      {10, 6, {2, 2, 2, 2, 1, 1}},
      {3, 6, {1, 1, 1}},
      {0, 4, {0}},
      {5, 0, {5}},
      {121, 2, {61, 60}},
      {1000, 6, {167, 167, 167, 167, 166, 166}},
      {600, 4, {150, 150, 150, 150}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lengths(split_frame_ranges(c.frames, c.workers)), c.lengths) << c.frames << " over " << c.workers;
  }
}

TEST(GifFrameRanges, WorkerCountNeedsSixtyFramesAndACoreEach) {
  struct Case {
    std::uint32_t frames;
    unsigned processors;
    std::uint32_t workers;
  };
  const Case cases[] = {{119, 8, 1}, {120, 8, 2}, {121, 2, 2}, {1000, 16, 6}, {600, 4, 4},
                        {5000, 1, 1}, {0, 8, 1},  {179, 8, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(gif_worker_count(c.frames, c.processors), c.workers) << c.frames << " frames, " << c.processors;
  }
}

struct Recorded {
  std::vector<ExportProgress> events;
  GifReportParams params(std::uint32_t total) {
    return {[this](const ExportProgress& p) { events.push_back(p); }, total, 10, 88};
  }
};

TEST(GifWorkerProgress, RisesOnlyAndAtMostEveryHundredMilliseconds) {
  const auto t0 = GifClock::time_point(std::chrono::hours(1));
  GifWorkerProgress progress;
  const auto ranges = split_frame_ranges(100, 2);  // weights 0.5 and 0.5
  init_gif_worker_progress(progress, ranges, 100, t0);
  Recorded seen;
  const auto params = seen.params(100);

  report_gif_worker_progress(progress, 0, 0.5f, params, t0);  // the first rise goes out at once
  ASSERT_EQ(seen.events.size(), 1u);
  EXPECT_EQ(seen.events[0].current_frame, 25u);
  EXPECT_FLOAT_EQ(seen.events[0].percentage, 10 + 88 * 0.25f);
  EXPECT_EQ(seen.events[0].stage, "gif");
  EXPECT_EQ(seen.events[0].total_frames, 100u);
  EXPECT_FALSE(seen.events[0].session_id.has_value());

  report_gif_worker_progress(progress, 1, 0.25f, params, t0 + 50ms);  // too soon
  report_gif_worker_progress(progress, 0, 0.3f, params, t0 + 120ms);  // worker 0 keeps 0.5
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[1].current_frame, 37u);  // (0.5 + 0.25) / 2 of 100, truncated

  report_gif_worker_progress(progress, 1, 1.7f, params, t0 + 300ms);  // counts as 1
  report_gif_worker_progress(progress, 9, 1.0f, params, t0 + 500ms);  // no such worker: no rise
  ASSERT_EQ(seen.events.size(), 3u);
  EXPECT_EQ(seen.events[2].current_frame, 75u);
  EXPECT_FLOAT_EQ(seen.events[2].percentage, 10 + 88 * 0.75f);
}

TEST(GifWorkerProgress, ASmallRiseTooSoonIsNotRememberedAsReported) {
  const auto t0 = GifClock::time_point(std::chrono::hours(1));
  GifWorkerProgress progress;
  init_gif_worker_progress(progress, split_frame_ranges(10, 1), 10, t0);
  Recorded seen;
  const auto params = seen.params(10);
  report_gif_worker_progress(progress, 0, 0.1f, params, t0);
  report_gif_worker_progress(progress, 0, 0.2f, params, t0 + 10ms);
  report_gif_worker_progress(progress, 0, 0.2f, params, t0 + 110ms);  // same value, now due
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[1].current_frame, 2u);
}

TEST(GifWorkerProgress, FramesDoneSaturates) {
  EXPECT_EQ(frames_done(100, std::nanf("")), 0u);
  EXPECT_EQ(frames_done(100, -1), 0u);
  EXPECT_EQ(frames_done(4294967295u, 2), 4294967295u);
  EXPECT_EQ(frames_done(7, 0.99f), 6u);
}

TEST(GifStepFraction, TimeFieldFirstThenFrameNumber) {
  const std::string line = "frame=   30 fps= 15 q=-0.0 size=     512kB time=00:01:30.50 bitrate=1.0kbits/s speed=1x";
  EXPECT_FLOAT_EQ(*step_fraction(line, 300, 181), 0.5f);
  EXPECT_FLOAT_EQ(*step_fraction(line, 300, 0), 0.1f);  // no duration: frames
  const std::string na = "frame=   30 fps= 15 q=-0.0 size=N/A time=N/A bitrate=N/A speed=N/A";
  EXPECT_FLOAT_EQ(*step_fraction(na, 60, 10), 0.5f);
  EXPECT_FALSE(step_fraction(na, 0, 10).has_value());
  EXPECT_FLOAT_EQ(*step_fraction("frame=  900 fps=15 time=00:00:99.00", 100, 10), 1.0f);  // clamped
  EXPECT_FALSE(step_fraction("Press [q] to stop", 100, 10).has_value());
}

// ---- merge --------------------------------------------------------------------

// A tiny GIF: header, screen descriptor with a 2-colour global table, a looping
// extension, one graphic control extension, one 1x1 image, the trailer.
std::string tiny_gif(char colour = '\x00') {
  std::string g("GIF89a", 6);
  g += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);            // 1x1, global table of 2
  g += std::string("\x00\x00\x00", 3) + colour + std::string("\xff\xff", 2);
  g += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // looping extension
  g += std::string("\x21\xf9\x04\x00\x00\x00\x00\x00", 8);        // graphic control
  g += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // image descriptor
  g += std::string("\x02\x02\x44\x01\x00", 5);                    // image data
  g += ';';
  return g;
}
constexpr std::size_t kTinyPrefix = 13 + 6 + 19;

TEST(GifMerge, PrefixEndsAtTheFirstFrame) {
  EXPECT_EQ(*gif_prefix_length(tiny_gif()), kTinyPrefix);
  // Without a global table: 13 bytes plus the extensions.
  std::string bare = tiny_gif();
  bare[10] = 0;
  bare.erase(13, 6);
  EXPECT_EQ(*gif_prefix_length(bare), 13u + 19u);

  struct Case {
    std::string bytes, error;
  };
  const std::string head = tiny_gif().substr(0, 19);
  const Case cases[] = {
      {"GIF89a", "Not a GIF file"},
      {"PNG89a\x01\x00\x01\x00\x00\x00\x00\x2c", "Not a GIF file"},
      {head, "Unexpected byte before GIF frame data"},                       // ends before any block
      {head + "\x21", "Unexpected byte before GIF frame data"},               // introducer as last byte
      {head + "\x21\xff\x0bNETS", "Truncated GIF extension"},
      {head + std::string("\x21\xfe\x01x\x00", 5), "Unexpected byte before GIF frame data"},  // end after it
      {head + "\x99", "Unexpected byte before GIF frame data"},
  };
  for (const Case& c : cases) {
    const auto result = gif_prefix_length(c.bytes);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
  }
}

class GifMergeFiles : public ::testing::Test {
 protected:
  fs::path segment(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    write_file(p, bytes);
    return p;
  }
  std::string merge_error(const std::vector<fs::path>& segments) {
    const Status merged = merge_gif_segments(segments, dir_ / "out.gif");
    return merged ? "" : merged.error();
  }
  TempDir dir_;
};

TEST_F(GifMergeFiles, KeepsThePrefixOnceAndEveryFrameInOrder) {
  const std::string g = tiny_gif();
  const auto a = segment("a.gif", g), b = segment("b.gif", g), c = segment("c.gif", g);
  ASSERT_EQ(merge_error({a, b, c}), "");
  const std::string frames = g.substr(kTinyPrefix, g.size() - 1 - kTinyPrefix);
  EXPECT_EQ(read_file(dir_ / "out.gif"), g.substr(0, kTinyPrefix) + frames + frames + frames + ";");
}

TEST_F(GifMergeFiles, EachErrorNamesItsSegment) {
  const std::string g = tiny_gif();
  const auto good = segment("good.gif", g);
  EXPECT_EQ(merge_error({}), "No GIF segments to merge");
  EXPECT_EQ(merge_error({dir_ / "missing.gif"}).rfind("Failed to open GIF segment: No such file", 0), 0u);
  EXPECT_EQ(merge_error({good, dir_ / "missing.gif"}).rfind("Failed to read GIF segment 1: No such file", 0), 0u);
  EXPECT_EQ(merge_error({segment("text.gif", "hello, this is not a picture")}), "Not a GIF file");
  EXPECT_EQ(merge_error({good, segment("other.gif", tiny_gif('\x7f'))}), "GIF segment 1 has a mismatched header/palette");
  EXPECT_EQ(merge_error({good, segment("empty.gif", g.substr(0, kTinyPrefix) + ";")}),
            "GIF segment 1 contains no frames");
  EXPECT_EQ(merge_error({good, good, segment("cut.gif", g.substr(0, g.size() - 1))}), "GIF segment 2 is truncated");
  EXPECT_EQ(merge_error({segment("cut0.gif", g.substr(0, g.size() - 3))}), "GIF segment 0 is truncated");
  fs::create_directories(dir_ / "dir.gif");
  EXPECT_EQ(merge_gif_segments({good}, dir_ / "dir.gif").error(), "Failed to create merged GIF: Is a directory (os error 21)");
}

TEST_F(GifMergeFiles, AWriteFailureIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // More than one buffer's worth, so the failure shows in a frame write.
  std::string big = tiny_gif();
  std::string frames;
  const std::string frame = big.substr(kTinyPrefix, big.size() - 1 - kTinyPrefix);
  while (frames.size() < 20000) frames += frame;
  big = big.substr(0, kTinyPrefix) + frames + ";";
  EXPECT_EQ(merge_gif_segments({segment("big.gif", big)}, "/dev/full").error(),
            "Failed to write merged GIF: No space left on device (os error 28)");
  EXPECT_EQ(merge_gif_segments({segment("small.gif", tiny_gif())}, "/dev/full").error(),
            "Failed to flush merged GIF: No space left on device (os error 28)");
  // 8191 bytes before the trailer: the trailer fills the buffer and its write fails.
  const std::string head = tiny_gif().substr(0, kTinyPrefix + 23);
  const std::string exact = head + std::string(8192 - head.size() - 1, '\x00') + ";";
  EXPECT_EQ(merge_gif_segments({segment("exact.gif", exact)}, "/dev/full").error(),
            "Failed to write GIF trailer: No space left on device (os error 28)");
}

// ---- source clean-up ---------------------------------------------------------

TEST(GifSourceCleanup, OnlyTheExactNameInsideTheRecordings) {
  TempDir dir;
  const fs::path root = dir / "Recordings";
  const fs::path capture = root / "capture-1";
  write_file(capture / "_gif_source.mp4", "x");
  write_file(capture / "_GIF_SOURCE.mp4", "x");
  write_file(dir / "elsewhere" / "_gif_source.mp4", "x");

  EXPECT_EQ(cleanup_gif_source((capture / "_GIF_SOURCE.mp4").string(), root).error(),
            "cleanup_gif_source only removes '_gif_source.mp4'");
  EXPECT_TRUE(fs::exists(capture / "_GIF_SOURCE.mp4"));
  EXPECT_EQ(cleanup_gif_source((capture / "recording.mp4").string(), root).error(),
            "cleanup_gif_source only removes '_gif_source.mp4'");
  EXPECT_EQ(cleanup_gif_source((capture / "_gif_source.gif").string(), root).error(),
            "Invalid file extension 'gif'. Allowed: [\"mp4\", \"webm\", \"mov\", \"mkv\", \"avi\"]");
  EXPECT_EQ(cleanup_gif_source("_gif_source.mp4", root).error(), "Path must be an absolute local file path");
  EXPECT_EQ(cleanup_gif_source((dir / "elsewhere" / "_gif_source.mp4").string(), root).error(),
            "Access denied: path is outside allowed directories");
  EXPECT_EQ(cleanup_gif_source((capture / ".." / ".." / "elsewhere" / "_gif_source.mp4").string(), root).error(),
            "Access denied: path is outside allowed directories");
  EXPECT_TRUE(fs::exists(dir / "elsewhere" / "_gif_source.mp4"));

  EXPECT_TRUE(cleanup_gif_source((capture / "_gif_source.mp4").string(), root));
  EXPECT_FALSE(fs::exists(capture / "_gif_source.mp4"));
  EXPECT_TRUE(cleanup_gif_source((capture / "_gif_source.mp4").string(), root));  // already gone
}

}  // namespace
}  // namespace vantelor::test
