#pragma once
// The recorder's view of its two audio file recorders, so the audio subsystem
// plugs in behind it: the system-audio loopback and the microphone file thread,
// each prepared (device open, file created, readiness reported), then started
// back to back with the video, then stopped.
#include "base/outcome.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantelor {

class SystemAudioFileSource {
 public:
  virtual ~SystemAudioFileSource() = default;
  // Failure texts as the loopback recorder words them.
  virtual Status prepare_file_recording(const std::filesystem::path& wav) = 0;
  virtual Status wait_file_recording_ready(std::chrono::milliseconds timeout) = 0;
  virtual Status signal_file_recording_start() = 0;
  virtual void stop_file_recording() = 0;
  // After the stop: how the recording lost its source, "" when it did not.
  virtual std::string loss_note() const { return {}; }
};

class MicFileSource {
 public:
  virtual ~MicFileSource() = default;
  // Starts the "mic-file-record" thread; the system's text when it cannot be created.
  // The thread gives up before recording once `mic_stop` is set.
  virtual Status start_thread(const std::string& device, const std::filesystem::path& wav,
                              std::shared_ptr<std::atomic<bool>> mic_stop) = 0;
  // The thread's own error, "Timeout waiting for mic initialization" or
  // "Mic thread disconnected during initialization".
  virtual Status wait_ready(std::chrono::milliseconds timeout) = 0;
  // "Failed to send mic start signal" when the thread has ended.
  virtual Status send_start() = 0;
  virtual bool has_start_sender() const = 0;
  // Waits for the thread (after mic_stop was set); no-op when none was started.
  virtual void join() = 0;
  // After join: how the recording lost its microphone, "" when it did not.
  virtual std::string loss_note() const { return {}; }
};

struct RecorderAudio {
  std::function<std::unique_ptr<SystemAudioFileSource>()> make_system_audio;  // empty: none on this platform
  std::function<std::unique_ptr<MicFileSource>()> make_mic;
};

}  // namespace vantelor
