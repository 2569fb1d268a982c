#include "metadata/track_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>

namespace vantelor {
namespace {

TEST(TrackSync, WritesAllNineKeysInOrderAndReadsThemBack) {
  TrackSyncMetadata s;
  s.reference_timestamp_ms = 1700000000123;
  s.screen_start_offset_ms = 612;
  s.system_audio_start_offset_ms = -4;
  EXPECT_EQ(track_sync_to_json(s),
            "{\n  \"reference_timestamp_ms\": 1700000000123,\n  \"screen_start_offset_ms\": 612,\n"
            "  \"mic_start_offset_ms\": null,\n  \"system_audio_start_offset_ms\": -4,\n"
            "  \"webcam_start_offset_ms\": null,\n  \"screen_duration_ms\": null,\n  \"mic_duration_ms\": null,\n"
            "  \"system_audio_duration_ms\": null,\n  \"webcam_duration_ms\": null\n}");
  auto back = track_sync_from_json(track_sync_to_json(s) + " \n");
  ASSERT_TRUE(std::holds_alternative<TrackSyncMetadata>(back)) << std::get<std::string>(back);
  EXPECT_EQ(std::get<TrackSyncMetadata>(back), s);
  auto array = track_sync_from_json("[1, 2, null, null, 3, 4, null, null, 5]");
  ASSERT_TRUE(std::holds_alternative<TrackSyncMetadata>(array));
  EXPECT_EQ(*std::get<TrackSyncMetadata>(array).webcam_duration_ms, 5u);
}

TEST(TrackSync, RefusesWhatTheEditorCouldMisread) {
  for (const char* bad : {
           R"({"reference_timestamp_ms": 1})",                                          // required member missing
           R"({"reference_timestamp_ms": 1, "screen_start_offset_ms": 2, "screen_start_offset_ms": 3})",
           R"({"reference_timestamp_ms": 1.0, "screen_start_offset_ms": 2})",
           R"({"reference_timestamp_ms": 1e3, "screen_start_offset_ms": 2})",
           R"({"reference_timestamp_ms": -1, "screen_start_offset_ms": 2})",
           R"({"reference_timestamp_ms": 1, "screen_start_offset_ms": "2"})",
           R"({"reference_timestamp_ms": 1, "screen_start_offset_ms": 2} x)",
           "[1, 2, null]",
           "[1, 2, null, null, null, null, null, null, null, null]",
       }) {
    EXPECT_TRUE(std::holds_alternative<std::string>(track_sync_from_json(bad))) << bad;
  }
  EXPECT_EQ(std::get<std::string>(track_sync_from_json("[1]")),
            "invalid length 1, expected struct TrackSyncMetadata with 9 elements");
}

TEST(TrackSync, DurationsFromSecondsTruncateAndSaturate) {
  EXPECT_EQ(duration_ms_from_seconds(1.9999), 1999u);
  EXPECT_EQ(duration_ms_from_seconds(-3), 0u);
  EXPECT_EQ(duration_ms_from_seconds(std::nan("")), 0u);
  EXPECT_EQ(duration_ms_from_seconds(1e30), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace vantelor
