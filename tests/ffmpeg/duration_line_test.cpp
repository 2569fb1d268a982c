#include "ffmpeg/duration_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace vantelor {
namespace {

TEST(FfmpegDurationLine, ReadsTheFirstQualifyingLine) {
  struct Case {
    const char* output;
    std::optional<double> seconds;
  };
  for (const Case& c : {
           Case{"  Duration: 00:01:02.50, start: 0.000000, bitrate: 9 kb/s\n", 62.5},
           Case{"Input #0, wav\n  Duration: 00:01:23.45, start: 0.000000, bitrate: 1411 kb/s\n", 83.45},
           Case{"Duration: N/A, bitrate: N/A\r\n  Duration: 00:00:03.00, start: 0\r\n", 3.0},
           Case{"  Duration: N/A, bitrate: N/A\r  Duration: 01:00:00.50\n", 3600.5},  // a lone "\r" ends a line
           Case{"Duration: 01:xx:05.00\n", 3605.0},  // an unreadable part counts 0
           Case{"Duration: 00:00:07.25", 7.25},      // no comma, no line feed
           Case{"Duration: 00: 01 :02\n", 62.0},      // padding around a part
           Case{"Duration: N/A\n", std::nullopt},
           Case{"Duration:\n", std::nullopt},
           Case{"Duration: 00:01\n", std::nullopt},  // two parts are not a length
           Case{"    title : Duration: 00:00:09.00,\n", std::nullopt},  // a tag's value is not the length
           Case{"Duration: inf:00:00\n", 0.0},  // only plain decimals are numbers
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(duration_in_ffmpeg_output(c.output), c.seconds) << c.output;
  }
}

// The audio probe's reading: a line with an unreadable part is no length, and the
// next line may still be.
TEST(FfmpegDurationLine, RefusingUnreadablePartsMovesOnToTheNextLine) {
  constexpr auto refuse = UnreadablePart::RefusesLine;
  EXPECT_EQ(duration_in_ffmpeg_output("Duration: 01:xx:05.00\n", refuse), std::nullopt);
  EXPECT_EQ(duration_in_ffmpeg_output("Duration: nan:00:01\n  Duration: 00:00:02.50, start: 0\n", refuse), 2.5);
  EXPECT_EQ(duration_in_ffmpeg_output("Duration: +00:00:1e1\n", refuse), 10.0);
}

}  // namespace
}  // namespace vantelor
