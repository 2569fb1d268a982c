#include "library/ffmpeg_duration.h"

#include "support/core_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace vantelor {
namespace {

TEST(FfmpegDuration, AHangingFfmpegIsKilledAtTheLimit) {
  const auto start = std::chrono::steady_clock::now();
  const auto read = read_ffmpeg_duration("/tmp/x.mp4", VANTELOR_TEST_DATA "/fake_ffmpeg_hang.sh",
                                         std::chrono::milliseconds(300));
  // The limit only tells a read that waits for the hanging FFmpeg (ten minutes).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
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
