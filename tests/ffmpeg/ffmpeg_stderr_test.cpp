#include "ffmpeg/ffmpeg_stderr.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// A pipe whose read end goes to the reader under test; bytes are written, then the
// write end is closed (end of stream) unless the test keeps it.
struct TestPipe {
  UniqueFd read, write;
  TestPipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = UniqueFd(fds[0]);
    write = UniqueFd(fds[1]);
  }
  void send(const std::string& bytes) { ASSERT_EQ(::write(write.get(), bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

Lines drain_lines(const std::string& bytes) {
  TestPipe p;
  p.send(bytes);
  p.write.reset();
  Lines out;
  read_stderr_lines(p.read.get(), [&](std::string l) { out.push_back(std::move(l)); });
  return out;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  Lines expected;
};

class DrainSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DrainSplit, StoresLinesByTheTailRules) { EXPECT_EQ(drain_lines(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, DrainSplit,
    ::testing::Values(SplitCase{"CrLf", "a\r\nb\n", {"a", "b"}},
                      SplitCase{"NoFinalLineEnd", "first\nlast", {"first", "last"}},
                      SplitCase{"LongLineKeepsItsStart", std::string(5000, 'x') + "\nyy", {std::string(1000, 'x'), "yy"}},
                      SplitCase{"CutInsideACharacter", std::string(999, 'x') + "\xC3\xA9\n", {std::string(999, 'x')}},
                      SplitCase{"InvalidBytes", "bad \xFF byte\n", {"bad \xEF\xBF\xBD byte"}},
                      SplitCase{"BlankRunsGiveNothing", "\r\r\n\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

Outcome<StderrDrain> drain_of(const std::string& bytes) {
  TestPipe p;
  p.send(bytes);
  p.write.reset();
  return spawn_stderr_drain(std::move(p.read));
}

TEST(StderrDrain, KeepsTheLastFortyLines) {
  std::string bytes;
  for (int i = 1; i <= 45; ++i) bytes += "line " + std::to_string(i) + "\n";
  auto drain = drain_of(bytes);
  ASSERT_TRUE(drain);
  ASSERT_TRUE(drain->wait_finished(5s));
  const auto lines = drain->lines();
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines.front(), "line 6");
  EXPECT_EQ(lines.back(), "line 45");
}

TEST(StderrDrain, ErrorWordsInAnyCaseLogAtErrorLevel) {
  test::LogCapture logs;
  auto drain = drain_of("UnReCoGnIzEd option 'x'\nframe=  1 fps=0.0\nConversion FAILED\n");
  ASSERT_TRUE(drain->wait_finished(5s));
  EXPECT_TRUE(logs.contains("ERROR"));
  EXPECT_TRUE(logs.contains("[FFmpeg] UnReCoGnIzEd option 'x'"));
  EXPECT_TRUE(logs.contains("[FFmpeg] Conversion FAILED"));
  EXPECT_FALSE(logs.contains("frame="));  // Debug level
  EXPECT_FALSE(is_error_line("Stream mapping:"));
}

// FFmpeg keeps reading frames after a write of its output failed; these lines are
// how the recorder learns the video is no longer being written.
TEST(DrainLines, WriteFailuresAreNoticed) {
  for (const auto& [line, failure] : std::vector<std::pair<std::string, bool>>{
           {"av_interleaved_write_frame(): No space left on device", true},
           {"[mp4 @ 0x55] Error writing trailer of /r/recording.mp4: No space left on device", true},
           {"Error muxing a packet", true},
           {"Error writing trailer of x.mp4: Disk quota exceeded", true},
           {"frame=  30 fps=0.0 q=28.0 size=       0kB", false},
           {"[libx264 @ 0x55] using cpu capabilities: MMX2 SSE2Fast", false},
           {"Error while decoding stream #0:0: Invalid data found", false},
       }) {
    EXPECT_EQ(is_write_failure_line(line), failure) << line;
  }
  auto ok = drain_of("frame=1\n[libx264] Error while decoding\n");
  ASSERT_TRUE(ok->wait_finished(10s));
  EXPECT_FALSE(ok->write_failed());
  auto full = drain_of("frame=1\nav_interleaved_write_frame(): No space left on device\nframe=2\n");
  ASSERT_TRUE(full->wait_finished(10s));
  EXPECT_TRUE(full->write_failed());
}

TEST(FormatTail, StandInTexts) {
  EXPECT_EQ(format_ffmpeg_tail(nullptr), "(FFmpeg output unavailable)");
  auto empty = drain_of("");
  EXPECT_EQ(format_ffmpeg_tail(&*empty), "(no FFmpeg output captured)");
}

TEST(FormatTail, CutsAtFourThousandBytes) {
  const std::string k(1000, 'k');
  auto exactly = drain_of(k + "\n" + k + "\n" + k + "\n" + std::string(997, 'e') + "\n");
  const std::string whole = format_ffmpeg_tail(&*exactly);
  EXPECT_EQ(whole.size(), 4000u);
  EXPECT_EQ(whole.substr(0, 5), "kkkkk");

  auto over = drain_of("A" + std::string(999, 'k') + "\n" + k + "\n" + k + "\n" + std::string(998, 'e') + "\n");
  const std::string cut = format_ffmpeg_tail(&*over);
  EXPECT_EQ(cut.substr(0, 18), "...(truncated)...\n");
  EXPECT_EQ(cut.size(), 18u + 4000u);
  EXPECT_EQ(cut.find('A'), std::string::npos);

  // The cut moves forward to a character boundary: never half a character.
  // Here the last 4000 of 4003 bytes begin inside the first euro sign.
  auto wide = drain_of("x" + [] {
    std::string s;
    for (int i = 0; i < 333; ++i) s += "\xE2\x82\xAC";  // 999 bytes of euro signs
    return s;
  }() + "\n" + k + "\n" + k + "\n" + k + "\n");
  const std::string tail = format_ffmpeg_tail(&*wide);
  EXPECT_EQ(tail.size(), 18u + 3999u);
  EXPECT_EQ(tail.substr(18, 3), "\xE2\x82\xAC");
}

TEST(FormatTail, ReturnsWithinTheWaitWhileFfmpegRuns) {
  TestPipe p;
  p.send("still running\n");
  auto drain = spawn_stderr_drain(std::move(p.read));
  const auto start = std::chrono::steady_clock::now();
  const std::string tail = format_ffmpeg_tail(&*drain);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(tail, "still running");
  EXPECT_GE(waited, 1900ms);
  EXPECT_LT(waited, 4s);
}

TEST(StderrDrain, RealFfmpegFailureIsQuoted) {
  auto child = ChildProcess::spawn({"/usr/bin/ffmpeg", {"-hide_banner", "-no-such-option"}});
  ASSERT_TRUE(child);
  auto drain = spawn_stderr_drain(child->take_stderr());
  ASSERT_TRUE(drain);
  EXPECT_FALSE(child->wait().success());
  EXPECT_NE(format_ffmpeg_tail(&*drain).find("Unrecognized option 'no-such-option'"), std::string::npos);
}

}  // namespace
}  // namespace vantelor
