#include "library/ffmpeg_duration.h"

#include "support/core_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace vantelor {
namespace {

TEST(FfmpegDuration, ReadsTheFirstQualifyingLine) {
  struct Case {
    const char* output;
    double seconds;
  };
  for (const Case& c : {
           Case{"  Duration: 00:01:02.50, start: 0.000000, bitrate: 9 kb/s\n", 62.5},
           Case{"Duration: N/A, bitrate: N/A\r\n  Duration: 00:00:03.00, start: 0\r\n", 3.0},
           Case{"Duration: N/A\n", 0.0},
           Case{"Duration: 01:xx:05.00\n", 3605.0},
           Case{"Duration:\n", 0.0},
           Case{"Duration: 00:00:07.25", 7.25},        // no comma, no line feed
           Case{"Stream Duration: 00:00:09.00,\n", 0.0},  // must begin the trimmed line
           Case{"", 0.0},
       }) {
    EXPECT_DOUBLE_EQ(parse_ffmpeg_duration(c.output), c.seconds) << c.output;
  }
}

TEST(FfmpegDuration, AHangingFfmpegIsKilledAtTheLimit) {
  const auto start = std::chrono::steady_clock::now();
  const auto read = read_ffmpeg_duration("/tmp/x.mp4", VANTELOR_TEST_DATA "/fake_ffmpeg_hang.sh",
                                         std::chrono::milliseconds(300));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "Failed to run ffmpeg: timed out");
}

TEST(FfmpegDuration, AMissingProgramAndABadPathAreFailures) {
  const auto missing = read_ffmpeg_duration("/tmp/x.mp4", "/nonexistent/ffmpeg");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().rfind("Failed to run ffmpeg: ", 0), 0u) << missing.error();
  const auto bad = read_ffmpeg_duration(std::string("/tmp/\xff.mp4"), "ffmpeg");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Invalid path encoding");
}

}  // namespace
}  // namespace vantelor
