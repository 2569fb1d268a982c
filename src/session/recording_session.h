#pragma once
// session/: one recording from start to folder: capture options, input trackers,
// recording ids, the failure marker, thumbnails and the webcam upload.
// The one active capture: start fills AppState's slot once the recorder and the
// trackers run; stop takes the capture out, finalizes the video and writes the
// sidecar files; cancel takes it out and deletes its folder.
#include "base/outcome.h"
#include "session/recording_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantelor {

struct App;

struct StartRecordingResult {
  std::string recording_id;
  std::uint64_t start_timestamp_ms = 0;
};
template <>
struct RecordTraits<StartRecordingResult> {
  static constexpr const char* name = "StartRecordingResult";
  template <class F>
  static void fields(F&& f) {
    f("recording_id", &StartRecordingResult::recording_id);
    f("start_timestamp_ms", &StartRecordingResult::start_timestamp_ms);
  }
};

struct StopRecordingResult {
  std::string id;
  double duration = 0;  // seconds; null in JSON when not finite
  std::string file_path;
  std::uint64_t frame_count = 0;
};
template <>
struct RecordTraits<StopRecordingResult> {
  static constexpr const char* name = "StopRecordingResult";
  template <class F>
  static void fields(F&& f) {
    f("id", &StopRecordingResult::id);
    f("duration", &StopRecordingResult::duration);
    f("file_path", &StopRecordingResult::file_path);
    f("frame_count", &StopRecordingResult::frame_count);
  }
};

Outcome<StartRecordingResult> start_recording(App& app, const RecordingOptions& options);
Outcome<StopRecordingResult> stop_recording(App& app, const std::string& recording_id);
// Ends the capture `recording_id` because FFmpeg stopped taking its frames: the
// ordinary stop, whose outcome waits for the page's stop_recording of that id.
void end_recording_after_encoder_loss(App& app, const std::string& recording_id);
Status cancel_recording(App& app, const std::string& recording_id);

// Before the process exits: a running capture is stopped and finalized so its
// video stays playable. Waits for a start in progress to settle first.
void stop_active_recording_for_exit(App& app);

// Whether a capture of this process with that id has stopped (the only folders
// a webcam upload may go into).
bool recording_was_stopped(App& app, const std::string& recording_id);

}  // namespace vantelor
