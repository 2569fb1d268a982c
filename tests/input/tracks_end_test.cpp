// A capture's cursor and keyboard tracks end where its video ends: the trackers
// stop only after the video is finished, so their last moments are past it.
#include "input/tracks_end.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

RecordingMetadataV2 tracked(std::vector<double> change_times, std::vector<double> key_times) {
  RecordingMetadataV2 m;
  m.cursor.initial = CursorState{10, 20, false, 0};
  for (double t : change_times) m.cursor.changes.push_back(CursorChange{t, 1, 2, {}, {}});
  if (!key_times.empty()) {
    m.keyboard = KeyboardData{};
    for (double t : key_times) m.keyboard->events.push_back(KeyboardEvent{t, "A", KeyEventType::Down, {}});
  }
  return m;
}

std::vector<CursorSnapshot> samples_at(std::vector<double> times) {
  std::vector<CursorSnapshot> out;
  for (double t : times) out.push_back(CursorSnapshot{t, 0, 0, false, CursorShape::Arrow});
  return out;
}

TEST(TracksEnd, WhatCameAfterTheVideosEndIsLeftOut) {
  // A 20.1 s video whose trackers ran on for another 70 ms.
  RecordingMetadataV2 m = tracked({0.5, 20.1, 20.116, 20.17}, {3.0, 20.15});
  end_tracks_at(m, samples_at({0.0, 0.5, 20.084, 20.1, 20.116, 20.17}), 20.1);
  ASSERT_EQ(m.cursor.changes.size(), 2u);
  EXPECT_EQ(m.cursor.changes.back().t, 20.1) << "a change at the video's last instant stays";
  ASSERT_TRUE(m.keyboard);
  ASSERT_EQ(m.keyboard->events.size(), 1u);
  EXPECT_EQ(m.keyboard->events[0].t, 3.0);
  EXPECT_EQ(m.recording.duration, 20.1) << "the last sample kept";
  EXPECT_EQ(m.cursor.initial, (CursorState{10, 20, false, 0}));
}

TEST(TracksEnd, TracksWithNothingAfterTheEndKeepEverythingAndNoneLeftMeansNone) {
  RecordingMetadataV2 within = tracked({1.0, 2.0}, {1.5});
  const RecordingMetadataV2 before = within;
  end_tracks_at(within, samples_at({0.0, 1.0, 2.0}), 5.0);
  EXPECT_EQ(within.cursor, before.cursor);
  EXPECT_EQ(within.keyboard, before.keyboard);
  EXPECT_EQ(within.recording.duration, 2.0);

  // Key presses only after the end: no keyboard section, as a capture without any
  // has none. No sample at all: a duration of 0, as the tracker gives then.
  RecordingMetadataV2 late = tracked({}, {6.0});
  end_tracks_at(late, {}, 5.0);
  EXPECT_FALSE(late.keyboard);
  EXPECT_EQ(late.recording.duration, 0.0);
}

}  // namespace
}  // namespace vantelor
