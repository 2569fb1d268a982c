#include "ffmpeg/ffmpeg_job.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

struct PathCase {
  std::string path;
  const ExtensionList* list;
  std::string error;  // "" when the path passes
};

class MediaPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(MediaPath, CheckAnswers) {
  const PathCase& c = GetParam();
  const Status s = validate_media_path(c.path, *c.list);
  EXPECT_EQ(s ? std::string() : s.error(), c.error) << c.path;
}

const std::string kVideoList = R"(["mp4", "webm", "mov", "mkv", "avi"])";

INSTANTIATE_TEST_SUITE_P(
    Table, MediaPath,
    ::testing::Values(
        PathCase{"   ", &video_extensions(), "Path cannot be empty"},
        PathCase{"", &video_extensions(), "Path cannot be empty"},
        PathCase{std::string("/a\0b.mp4", 8), &video_extensions(), "Path contains invalid characters"},
        PathCase{"/tmp/a]|b.mp4", &video_extensions(), "Path contains invalid character: '|'"},
        PathCase{"/tmp/a;b.mp4", &video_extensions(), "Path contains invalid character: ';'"},
        PathCase{"/tmp/video", &video_extensions(), "File must have a valid extension"},
        PathCase{"/tmp/.mp4", &video_extensions(), "File must have a valid extension"},
        PathCase{"/tmp/out.MP4", &video_extensions(), ""},
        PathCase{"/tmp/song.mp3", &video_extensions(), "Invalid file extension 'mp3'. Allowed: " + kVideoList},
        PathCase{"/tmp/clip.", &video_extensions(), "Invalid file extension ''. Allowed: " + kVideoList},
        PathCase{"/tmp/music.flac", &audio_extensions(), ""},
        PathCase{"/tmp/out.gif", &gif_extensions(), ""},
        // Neither a protocol nor an option may pass as a file.
        PathCase{"concat:/a.mp4", &video_extensions(), "Path must be an absolute local file path"},
        PathCase{"-y.mp4", &video_extensions(), "Path must be an absolute local file path"},
        PathCase{"relative/clip.mp4", &video_extensions(), "Path must be an absolute local file path"}));

struct Collected {
  std::vector<std::string> lines;
};

Collected collect(const std::string& bytes) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  UniqueFd read(fds[0]), write(fds[1]);
  auto collector = spawn_stderr_collector(std::move(read));
  EXPECT_TRUE(collector);
  EXPECT_EQ(::write(write.get(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
  write.reset();
  collector->join();
  Collected c;
  while (auto line = collector->channel().try_recv()) c.lines.push_back(*line);
  EXPECT_TRUE(collector->channel().closed());
  return c;
}

TEST(StderrCollector, SplitsTrimsAndDropsBlankLines) {
  EXPECT_EQ(collect("a\r   \rb").lines, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(collect("  padded \t\n\xFF\n").lines, (std::vector<std::string>{"padded", "\xEF\xBF\xBD"}));
}

TEST(StderrCollector, LongLinesAreCapped) {
  // FFmpeg's output is outside input: one endless line must not grow without bound.
  const auto c = collect(std::string(100000, 'z') + "\nnext\n");
  ASSERT_EQ(c.lines.size(), 2u);
  EXPECT_EQ(c.lines[0], std::string(1000, 'z'));
  EXPECT_EQ(c.lines[1], "next");
}

TEST(StderrCollector, TailTakesOnlyWhatIsWaiting) {
  EXPECT_EQ(collect_stderr_tail(nullptr), "");
  StderrLineChannel channel;
  EXPECT_EQ(collect_stderr_tail(&channel), "");
  channel.send("one");
  channel.send("two");
  EXPECT_EQ(channel.try_recv(), "one");  // taken by the job already
  channel.send("three");
  EXPECT_EQ(collect_stderr_tail(&channel), "two\nthree");
  EXPECT_EQ(collect_stderr_tail(&channel), "");
}

struct ProgressCase {
  std::string line;
  std::optional<ProgressSample> expected;
};

class StatsLine : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(StatsLine, Parses) { EXPECT_EQ(parse_ffmpeg_progress(GetParam().line), GetParam().expected) << GetParam().line; }

INSTANTIATE_TEST_SUITE_P(
    Table, StatsLine,
    ::testing::Values(ProgressCase{"frame=  120 fps= 29.97 q=28.0 size=  256kB time=00:00:04.00", ProgressSample{120, 29.97f}},
                      ProgressCase{"frame=120", ProgressSample{120, 0.0f}},
                      ProgressCase{"size=  256kB time=00:00:04.00 bitrate= 524.3kbits/s", std::nullopt},
                      ProgressCase{"frame=-1 fps=30", std::nullopt},
                      ProgressCase{"frame=+7 fps=abc", ProgressSample{7, 0.0f}},
                      ProgressCase{"frame=4294967296", std::nullopt},
                      ProgressCase{"frame= ", std::nullopt}));

TEST(ProgressReader, FollowsARealFfmpegRun) {
  const ProbeResult r = run_probe("/usr/bin/ffmpeg", {"-hide_banner", "-nostats", "-f", "lavfi", "-i",
                                                      "testsrc=duration=1:size=64x64:rate=10", "-progress", "pipe:1",
                                                      "-f", "null", "-"});
  ASSERT_TRUE(r.exit.success()) << r.err;
  ProgressReader reader;
  std::vector<ProgressReport> reports;
  std::size_t start = 0;
  for (std::size_t lf; (lf = r.out.find('\n', start)) != std::string::npos; start = lf + 1) {
    if (auto report = reader.feed(std::string_view(r.out).substr(start, lf - start))) reports.push_back(*report);
  }
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(reports.back().ended);
  EXPECT_EQ(reports.back().frame, 10u);
  ASSERT_TRUE(reports.back().out_time_us);
  EXPECT_NEAR(double(*reports.back().out_time_us), 1e6, 1.5e5);
}

TEST(ExportProgress, JsonKeysAndShortestFloats) {
  ExportProgress p{120, 300, 40.0f, "encoding", 29.97f, std::nullopt};
  EXPECT_EQ(to_json_value(p).dump(),
            R"({"currentFrame":120,"totalFrames":300,"percentage":40.0,"stage":"encoding","fps":29.97,"sessionId":null})");
  p.fps = std::nanf("");
  p.percentage = 0.3f;
  p.session_id = "s1";
  EXPECT_EQ(to_json_value(p).dump(),
            R"({"currentFrame":120,"totalFrames":300,"percentage":0.3,"stage":"encoding","fps":null,"sessionId":"s1"})");
}

}  // namespace
}  // namespace vantelor
