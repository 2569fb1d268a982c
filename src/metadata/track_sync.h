#pragma once
// When each track of a capture started and how long it is, so the editor can line
// them up ("track_sync.json"). One record per capture, shared behind one mutex by
// the recording session and the recorder.
#include "base/outcome.h"
#include "base/record_fields.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>
#include <optional>
#include <string>
#include <variant>

namespace vantelor {

struct TrackSyncMetadata {
  std::uint64_t reference_timestamp_ms = 0;
  std::int64_t screen_start_offset_ms = 0;
  std::optional<std::int64_t> mic_start_offset_ms;
  std::optional<std::int64_t> system_audio_start_offset_ms;
  std::optional<std::int64_t> webcam_start_offset_ms;
  std::optional<std::uint64_t> screen_duration_ms;
  std::optional<std::uint64_t> mic_duration_ms;
  std::optional<std::uint64_t> system_audio_duration_ms;
  std::optional<std::uint64_t> webcam_duration_ms;

  bool operator==(const TrackSyncMetadata&) const = default;
};

template <>
struct RecordTraits<TrackSyncMetadata> {
  static constexpr const char* name = "TrackSyncMetadata";
  template <class F>
  static void fields(F&& f) {
    f("reference_timestamp_ms", &TrackSyncMetadata::reference_timestamp_ms);
    f("screen_start_offset_ms", &TrackSyncMetadata::screen_start_offset_ms);
    f("mic_start_offset_ms", &TrackSyncMetadata::mic_start_offset_ms);
    f("system_audio_start_offset_ms", &TrackSyncMetadata::system_audio_start_offset_ms);
    f("webcam_start_offset_ms", &TrackSyncMetadata::webcam_start_offset_ms);
    f("screen_duration_ms", &TrackSyncMetadata::screen_duration_ms);
    f("mic_duration_ms", &TrackSyncMetadata::mic_duration_ms);
    f("system_audio_duration_ms", &TrackSyncMetadata::system_audio_duration_ms);
    f("webcam_duration_ms", &TrackSyncMetadata::webcam_duration_ms);
  }
};

struct SharedTrackSync {
  std::mutex mutex;
  TrackSyncMetadata value;  // guarded by mutex
  // Not part of the file: how an audio track lost its source, for the stop's log.
  std::vector<std::string> audio_notes;  // guarded by mutex
};

// All nine keys in order, nulls for absent values, two-space indent, no final line feed.
std::string track_sync_to_json(const TrackSyncMetadata& sync);

// The parser's error text when the text is not a readable record.
Outcome<TrackSyncMetadata> track_sync_from_json(const std::string& text);

// A length in seconds as whole milliseconds: truncated, 0 for negative or NaN, saturated.
std::uint64_t duration_ms_from_seconds(double seconds);

// Writes through "<path>.tmp" and a rename, so a crash never leaves half a file.
Status write_track_sync_file(const std::filesystem::path& path, const TrackSyncMetadata& sync);

}  // namespace vantelor
