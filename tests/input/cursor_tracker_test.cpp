// The cursor tracker on scripted samples: what is stored, and what the file gets.
#include "input/cursor_tracker.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

namespace vantelor {
namespace {

SyntheticPointerStep at(std::int32_t x, std::int32_t y, bool pressed = false, std::string shape = "arrow") {
  return {PointerSample{x, y, pressed}, std::move(shape)};
}
SyntheticPointerStep unreadable() { return {std::nullopt, "arrow"}; }

struct Played {
  std::vector<CursorSnapshot> snapshots;
  RecordingMetadataV2 metadata;
};

Played play(std::vector<SyntheticPointerStep> steps, std::int32_t offset_x = 0, std::int32_t offset_y = 0) {
  SyntheticInput input({std::move(steps), {}});
  CursorTracker tracker(input, 1920, 1080, offset_x, offset_y, 1.0, 30);
  tracker.set_capture_mode("monitor");
  EXPECT_TRUE(tracker.start().ok());
  EXPECT_TRUE(input.wait_until_played(std::chrono::seconds(10)));
  Played run;
  run.snapshots = tracker.stop();
  run.metadata = tracker.build_metadata_v2();
  return run;
}

TEST(CursorTracker, StoresOnlyWhatChanged) {
  const Played run = play({unreadable(), unreadable(), at(2020, 100), at(2022, 102), at(2023, 100), at(2023, 100, true),
                        at(2023, 100, false), at(2028, 100, false, "i_beam"), at(2028, 100, false, "some_app_cursor")},
                       1920, 0);
  // The unreadable ticks leave nothing; the first read sample is the initial state.
  ASSERT_GE(run.snapshots.size(), 7u);
  EXPECT_EQ(run.metadata.cursor.initial, (CursorState{100, 100, false, 0}));
  const std::vector<CursorChange>& c = run.metadata.cursor.changes;
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], (CursorChange{c[0].t, 103, 100, {}, {}}));  // 3 px from the stored position; 2 px was not enough
  EXPECT_EQ(c[1], (CursorChange{c[1].t, {}, {}, true, {}}));
  EXPECT_EQ(c[2], (CursorChange{c[2].t, {}, {}, false, {}}));
  EXPECT_EQ(c[3], (CursorChange{c[3].t, 108, 100, {}, 1}));
  EXPECT_EQ(c[4], (CursorChange{c[4].t, {}, {}, {}, 12}));
  for (std::size_t k = 1; k < c.size(); ++k) EXPECT_GT(c[k].t, c[k - 1].t);
  // The shapes of the samples follow the script.
  EXPECT_EQ(run.snapshots[5].cursor_type, CursorShape::IBeam);
  EXPECT_EQ(run.snapshots[0].x, 100);

  const RecordingInfo& info = run.metadata.recording;
  EXPECT_EQ(info.duration, run.snapshots.back().timestamp);
  EXPECT_EQ(info.fps, 30u);
  EXPECT_EQ(info.capture_offset_x, 0);
  EXPECT_EQ(info.capture_width, 1920);
  EXPECT_EQ(info.capture_mode, "monitor");
  EXPECT_EQ(info.editor_version, "v2");
  EXPECT_TRUE(std::regex_match(*info.created_at,
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << *info.created_at;
  EXPECT_EQ(run.metadata.cursor.type_map.size(), 13u);
  EXPECT_FALSE(run.metadata.keyboard.has_value());
}

TEST(CursorTracker, SlowDriftIsStoredOnceItAddsUp) {
  const Played run = play({at(100, 0), at(101, 0), at(102, 0), at(103, 0), at(104, 0), at(105, 0), at(106, 0)});
  const auto& c = run.metadata.cursor.changes;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].x, 103);
  EXPECT_EQ(c[1].x, 106);
}

TEST(CursorTracker, StopBeforeAnySampleGivesTheZeroState) {
  test::LogCapture log;
  const Played run = play({unreadable()});
  EXPECT_TRUE(run.snapshots.empty());
  EXPECT_EQ(run.metadata.cursor.initial, (CursorState{0, 0, false, 0}));
  EXPECT_TRUE(run.metadata.cursor.changes.empty());
  EXPECT_EQ(run.metadata.recording.duration, 0.0);
  EXPECT_TRUE(log.contains("Cursor tracking stopped but no initial state was captured. Recording may have been too short."));
  EXPECT_TRUE(log.contains("Captured 0 cursor positions (legacy), 1 changes (V2) - 0.0% reduction"));
  EXPECT_TRUE(log.contains("Cursor tracking started (with V2 change-based detection), initial offset: (0, 0)"));
}

TEST(CursorTracker, DestroyingARunningTrackerJoinsIt) {
  SyntheticInput input({{at(1, 1)}, {}});
  auto tracker = std::make_unique<CursorTracker>(input, 10, 10, 0, 0);
  ASSERT_TRUE(tracker->start().ok());
  EXPECT_TRUE(tracker->is_tracking());
  tracker.reset();  // must not hang or touch freed cells
}

TEST(CursorTracker, CoordinatesAndTimes) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  struct Row {
    double screen, scale;
    std::int32_t offset, want;
  };
  for (const Row& r : {Row{100, 1, 1920, -1820}, Row{2.5, 1, 0, 3}, Row{-2.5, 1, 0, -3}, Row{301, 2, 0, 151},
                       Row{std::nan(""), 1, 5, -5}, Row{1e12, 1, 0, kMax}, Row{-1e12, 1, 1920, kMin},
                       Row{-1e12, 1, -1920, kMin + 1920}}) {
    EXPECT_EQ(to_capture_coordinate(r.screen, r.scale, r.offset), r.want) << r.screen << " " << r.offset;
  }
  using namespace std::chrono;
  const system_clock::time_point epoch{};
  EXPECT_EQ(rfc3339_utc(epoch + seconds(86400)), "1970-01-02T00:00:00+00:00");
  EXPECT_EQ(rfc3339_utc(epoch + milliseconds(123)), "1970-01-01T00:00:00.123+00:00");
  EXPECT_EQ(rfc3339_utc(epoch + microseconds(123456)), "1970-01-01T00:00:00.123456+00:00");
  EXPECT_EQ(rfc3339_utc(epoch + nanoseconds(1)), "1970-01-01T00:00:00.000000001+00:00");
}

}  // namespace
}  // namespace vantelor
