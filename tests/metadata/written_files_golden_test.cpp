// The bytes of the small files a capture leaves beside its video. Older copies of
// the app and the library's scan read them as they are, so a change in how they
// are produced must not change a byte.
#include "metadata/track_sync.h"
#include "session/failure_marker.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantelor {
namespace {

TEST(WrittenFilesGolden, TrackSyncKeepsItsKeysOrderNullsAndExtremes) {
  TrackSyncMetadata s;
  s.reference_timestamp_ms = 1734512345678;
  s.screen_start_offset_ms = -12;
  s.mic_start_offset_ms = 0;
  s.webcam_start_offset_ms = std::numeric_limits<std::int64_t>::min();
  s.screen_duration_ms = std::numeric_limits<std::uint64_t>::max();
  s.mic_duration_ms = 5000;
  EXPECT_EQ(track_sync_to_json(s), R"({
  "reference_timestamp_ms": 1734512345678,
  "screen_start_offset_ms": -12,
  "mic_start_offset_ms": 0,
  "system_audio_start_offset_ms": null,
  "webcam_start_offset_ms": -9223372036854775808,
  "screen_duration_ms": 18446744073709551615,
  "mic_duration_ms": 5000,
  "system_audio_duration_ms": null,
  "webcam_duration_ms": null
})");
}

TEST(WrittenFilesGolden, ErrorMarkerEscapesItsTextsAndReplacesBrokenUtf8) {
  const RecordingError error{"Capture stopped: \"disk\" full\\ \x01 tab\t \xc3\xa9 \xff/",
                             "2026-03-05T14:07:09.250+00:00", "capture"};
  EXPECT_EQ(recording_error_to_json(error), R"({
  "message": "Capture stopped: \"disk\" full\\ \u0001 tab\t é �/",
  "failed_at": "2026-03-05T14:07:09.250+00:00",
  "phase": "capture"
})");
  EXPECT_EQ(recording_error_to_json({"", "", ""}), "{\n  \"message\": \"\",\n  \"failed_at\": \"\",\n  \"phase\": \"\"\n}");
}

}  // namespace
}  // namespace vantelor
