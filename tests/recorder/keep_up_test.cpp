#include "recorder/keep_up.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

TEST(KeepUp, LeavesOutRepeatsFirstThenAllButTwoFramesASecond) {
  struct Step {
    std::uint64_t index;
    bool repeat;
    std::chrono::milliseconds late;
    bool closing;
    bool kept;
  };
  // 30 fps; one run through the stages of falling behind and catching up.
  const Step steps[] = {
      {0, false, 900ms, false, true},   // the first frame always goes
      {1, true, 50ms, false, true},     // on time: every frame, repeats too
      {2, true, 150ms, false, false},   // late: a repeat adds nothing
      {3, false, 150ms, false, true},   // but a new frame goes
      {4, false, 600ms, false, false},  // far behind: new frames too, but
      {17, false, 900ms, false, false},
      {18, false, 900ms, false, true},  // one per half second of video (15 frames)
      {19, false, 120ms, true, false},  // the backlog at the stop counts as far behind
      {20, false, 40ms, true, true},    // unless it is on time
      {21, true, 40ms, false, true},
  };
  KeepUp keep(30);
  for (const Step& s : steps) {
    EXPECT_EQ(keep.keep(s.index, s.repeat, s.late, s.closing), s.kept) << "frame " << s.index;
  }
}

TEST(EncoderLag, BehindOnceASecondOfFramesWasLeftOutOrNothingMovesForASecond) {
  using C = std::chrono::steady_clock;
  const C::time_point t0{};
  const auto at = [&](std::chrono::milliseconds ms) { return t0 + 1h + ms; };
  EncoderLag lag(10, at(0ms));
  EXPECT_FALSE(lag.behind(at(0ms)));
  for (int i = 0; i < 9; ++i) lag.note(at(std::chrono::milliseconds(100 * i)), true);
  EXPECT_FALSE(lag.behind(at(900ms))) << "nine of ten frames a second";
  lag.note(at(1200ms), true);
  EXPECT_TRUE(lag.behind(at(1200ms))) << "a second's worth within three seconds";
  for (int i = 0; i < 30; ++i) lag.note(at(std::chrono::milliseconds(1300 + 100 * i)), false);
  EXPECT_FALSE(lag.behind(at(4300ms))) << "three seconds without one left out";
  EXPECT_TRUE(lag.behind(at(5500ms))) << "no frame dealt with for over a second";
  EXPECT_EQ(lag.left_out_total(), 10u);
}

}  // namespace
}  // namespace vantelor
