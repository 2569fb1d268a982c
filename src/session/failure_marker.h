#pragma once
// The failure marker "error.json" of a capture whose video could not be finished,
// and the check for a video that was never finalized (no top-level "moov" box).
#include "base/outcome.h"
#include "base/record_fields.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace vantelor {

struct RecordingError {
  std::string message;
  std::string failed_at;  // RFC 3339 in UTC, "+00:00", 0/3/6/9 fraction digits
  std::string phase;
};

template <>
struct RecordTraits<RecordingError> {
  static constexpr const char* name = "RecordingError";
  template <class F>
  static void fields(F&& f) {
    f("message", &RecordingError::message);
    f("failed_at", &RecordingError::failed_at);
    f("phase", &RecordingError::phase);
  }
};

std::string format_failed_at(std::chrono::system_clock::time_point when);

// Five lines, two-space indent, no final line feed.
std::string recording_error_to_json(const RecordingError& error);
// The parser's text when the marker is unreadable.
Outcome<RecordingError> recording_error_from_json(const std::string& text);

// Never fails towards the caller; problems are logged. True when the marker is on disk.
bool write_failure_marker(const std::filesystem::path& folder, const std::string& phase, const std::string& message);

struct FailureMarker {
  bool present = false;
  std::optional<std::string> message;  // absent when the marker cannot be read
};
FailureMarker read_failure_marker(const std::filesystem::path& folder);

inline constexpr const char* kUnfinishedVideoText =
    "The video was never finalized (recording.mp4 has no moov box), so it cannot be played.";
// Only folders with "metadata.msgpack" are inspected.
std::optional<std::string> inspect_unfinished_recording(const std::filesystem::path& folder);
// The same walk of the top-level boxes for any existing video, metadata or not:
// a capture that crashed never wrote its metadata, and must not pass as playable.
std::optional<std::string> inspect_video_moov(const std::filesystem::path& video);

}  // namespace vantelor
