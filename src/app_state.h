#pragma once
// The state the recording commands share: the recordings root and the slot of the
// one running capture. The slot's mutex is held only for checks and swaps.
#include <filesystem>
#include <memory>
#include <mutex>

namespace vantelor {

struct ActiveRecording;  // the running capture; defined with the recording session

struct AppState {
  explicit AppState(std::filesystem::path root) : recordings_root(std::move(root)) {}

  const std::filesystem::path recordings_root;  // immutable for the process's life

  std::mutex active_recording_mutex;
  std::shared_ptr<ActiveRecording> active_recording;  // guarded by active_recording_mutex
};

}  // namespace vantelor
