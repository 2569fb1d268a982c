#pragma once
// The running capture as the session keeps it in AppState's slot. The recorder and
// the trackers each sit behind a lock of their own, so stop and cancel take them
// out and stop them without holding AppState's lock.
#include "recorder/simple_recorder.h"
#include "metadata/track_sync.h"
#include "session/input_trackers.h"
#include "session/track_reserve.h"
#include "audio/audio_levels.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace vantelor {

struct RecorderSlot {
  std::mutex mutex;
  std::unique_ptr<SimpleRecorder> recorder;     // guarded by mutex
  std::unique_ptr<CaptureLevelMeters> meters;   // guarded by mutex; stopped with the recorder
};

struct ActiveRecording {
  // A start in progress holds the slot with `starting` set, so an overlapping
  // start is refused instead of replacing this one; stop and cancel ignore it.
  bool starting = false;
  std::string recording_id;
  std::filesystem::path capture_folder;
  std::shared_ptr<RecorderSlot> recorder = std::make_shared<RecorderSlot>();
  std::shared_ptr<InputTrackers> trackers;
  std::shared_ptr<SharedTrackSync> track_sync = std::make_shared<SharedTrackSync>();
  // The disk's room for the tracks the stop writes; given back at the stop.
  std::shared_ptr<TrackReserve> reserve;
};

}  // namespace vantelor
