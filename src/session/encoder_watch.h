#pragma once
// A capture whose encoder dies (a crash, a full disk) must not look as if it were
// still running until the user presses Stop. The watch notices FFmpeg no longer
// taking frames, or saying it cannot write the video, and ends the capture itself through the ordinary stop, so the
// folder gets its failure marker, metadata and timings; the page sees the stop's
// progress events and collects the outcome with its own stop_recording.
#include "session/recording_session.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantelor {

// A capture the core stopped by itself. `outcome` is set once that stop finished;
// the page's stop_recording for the same id takes it. Guarded by AppState's
// active_recording_mutex.
struct EndedCapture {
  std::string id;
  std::optional<Outcome<StopRecordingResult>> outcome;
};

// Polls `encoder_failed` while the capture `id` is the active one; returns at once.
// While `encoder_behind` answers true the pages hear "encoder-lag" with
// {"recordingId", "behind": true}, and {"behind": false} once it keeps up again.
// `each_look` runs at every poll while the capture runs (the tracks' room grows).
void watch_encoder(App& app, const std::string& id, std::function<bool()> encoder_failed,
                   std::function<bool()> encoder_behind = {}, std::function<void()> each_look = {});

// For a stop_recording that found no active capture: the outcome of the stop the
// core made by itself for `id`, waiting for it to finish; nullopt when the core
// ended no capture of that id. Answered once.
std::optional<Outcome<StopRecordingResult>> take_ended_capture(App& app, const std::string& id);

}  // namespace vantelor
