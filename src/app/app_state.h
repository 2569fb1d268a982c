#pragma once
// The state the recording commands share: the recordings root and the slot of the
// one running capture. The slot's mutex is held only for checks and swaps.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vantelor {

struct ActiveRecording;  // the running capture; defined with the recording session
struct EndedCapture;     // a capture the core stopped by itself; defined with the session

struct AppState {
  explicit AppState(std::filesystem::path root) : recordings_root(std::move(root)) {}

  const std::filesystem::path recordings_root;  // immutable for the process's life

  std::mutex active_recording_mutex;
  std::shared_ptr<ActiveRecording> active_recording;  // guarded by active_recording_mutex
  // Captures of this process that were stopped: the folders a webcam upload may
  // go into. Guarded by active_recording_mutex.
  std::vector<std::string> stopped_recording_ids;
  // The last capture the core ended on its own (its encoder died), until the page
  // collects the outcome. Guarded by active_recording_mutex.
  std::shared_ptr<EndedCapture> ended_capture;
  // Raised when the system ends the process (a logout's SIGTERM): a capture's stop
  // then does only what can finish before the exit's deadline.
  std::atomic<bool> ending_by_signal{false};
};

}  // namespace vantelor
