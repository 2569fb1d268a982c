#include "metadata/track_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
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
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), s);
  auto array = track_sync_from_json("[1, 2, null, null, 3, 4, null, null, 5]");
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(*array.value().webcam_duration_ms, 5u);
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
    EXPECT_FALSE(track_sync_from_json(bad).ok()) << bad;
  }
  EXPECT_EQ(track_sync_from_json("[1]").error(),
            "invalid length 1, expected struct TrackSyncMetadata with 9 elements");
}

TEST(TrackSync, DurationsFromSecondsTruncateAndSaturate) {
  EXPECT_EQ(duration_ms_from_seconds(1.9999), 1999u);
  EXPECT_EQ(duration_ms_from_seconds(-3), 0u);
  EXPECT_EQ(duration_ms_from_seconds(std::nan("")), 0u);
  EXPECT_EQ(duration_ms_from_seconds(1e30), std::numeric_limits<std::uint64_t>::max());
}

TEST(TrackSync, AFullDiskLeavesTheFileInPlaceWholeAndNoTemporaryFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vantelor-track-sync-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "track_sync.json";
  TrackSyncMetadata good;
  good.reference_timestamp_ms = 42;
  ASSERT_TRUE(write_track_sync_file(file, good).ok());
  // Every write to the temporary name now fails as on a full disk.
  fs::create_symlink("/dev/full", dir / "track_sync.json.tmp");
  TrackSyncMetadata newer = good;
  newer.webcam_duration_ms = 7;
  const auto failure = write_track_sync_file(file, newer);
  ASSERT_FALSE(failure.ok());
  EXPECT_NE(failure.error().find("No space left on device"), std::string::npos) << failure.error();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), track_sync_to_json(good));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "track_sync.json.tmp")));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantelor
