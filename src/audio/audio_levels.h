#pragma once
// Level meters: 16 band levels (consecutive slices of the newest samples in time,
// all channels mixed in) and an overall level, sent as "audio-level" while a
// capture runs, at most once per 50 ms per source. Meter threads:
// "windows-mic-level" and "windows-system-audio-level" (cut to 15 bytes).
#include "platform/audio/audio_backend.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace vantelor {

inline constexpr std::size_t kLevelBands = 16;

struct AudioLevels {
  std::array<float, kLevelBands> levels{};
  float rms = 0.0f;
};

// Meters: each band and the overall level are min(1, 3 x rms) (NaN gives 1).
AudioLevels compute_audio_levels(std::span<const float> samples);
// Preview: bands are 3 x rms limited to [0, 1] (NaN stays NaN); the overall value is
// the mean of the unscaled band rms values, unlimited.
AudioLevels compute_preview_levels(std::span<const float> samples);

// The payload of "audio-level" and "audio-preview-level".
struct AudioLevelEvent {
  std::string source;  // "mic" or "system"
  AudioLevels levels;
};
// {"source", "levels", "rms"}: shortest 32-bit float texts; non-finite values as null.
nlohmann::ordered_json to_json(const AudioLevelEvent& event);

// How meters reach the pages: an application-wide event. Empty: emit nothing.
using AudioEventEmitter = std::function<void(const std::string& event, const nlohmann::ordered_json& payload)>;

// The two meters of a capture. They share one stop flag, which stop() raises first.
class CaptureLevelMeters {
 public:
  CaptureLevelMeters(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit);
  ~CaptureLevelMeters();  // stop()
  CaptureLevelMeters(const CaptureLevelMeters&) = delete;
  CaptureLevelMeters& operator=(const CaptureLevelMeters&) = delete;

  // Fails when the thread cannot start. A second start of the same meter replaces
  // the first, which is joined by stop() all the same.
  Status start_mic_level_thread(const std::string& device_name);
  Status start_system_audio_level_thread();
  // Raises the stop flag and joins every meter thread (each at most 5 s).
  void stop();

 private:
  const std::shared_ptr<AudioBackend> backend_;
  const AudioEventEmitter emit_;
  const std::shared_ptr<std::atomic<bool>> level_stop_;
  // owner thread only
  std::vector<std::thread> mic_level_threads_;
  std::vector<std::thread> system_level_threads_;
};

// The main window's system-audio preview ("audio-preview-level", thread
// "audio-preview"). start() and stop() are serialised; a start stops the running
// preview and waits for it before it starts the next, so no thread is left behind.
class AudioPreview {
 public:
  AudioPreview() = default;
  ~AudioPreview();  // stop()
  // Succeeds once the capture runs; else says why it could not start.
  Status start(std::shared_ptr<AudioBackend> backend, AudioEventEmitter emit);
  void stop();

 private:
  void stop_locked();

  std::mutex mutex_;  // held across a whole start or stop
  std::shared_ptr<std::atomic<bool>> preview_running_;  // guarded by mutex_
  std::thread preview_thread_;                         // guarded by mutex_
};

}  // namespace vantelor
