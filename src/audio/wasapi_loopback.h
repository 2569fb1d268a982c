#pragma once
// The system audio: what the default playback device plays, taken from its monitor.
// On Linux the device is PulseAudio's default sink and the loopback is its monitor source.
// One WasapiLoopback per owner, used from one thread at a time (it has no lock):
//   - live capture: start_loopback_capture() answers a queue of float chunks
//     (interleaved, the device's rate and channels, at most 32 waiting);
//   - file recording of "audio.wav": prepare -> wait ready -> signal start -> stop,
//     with a silent keep-alive stream on the device while it records.
// Threads: "wasapi-loopback-capture", "wasapi-file-record",
// "wasapi-silent-render-keepalive" (names cut to 15 bytes by the OS rule).
#include "platform/audio/audio_backend.h"
#include "base/channel.h"
#include "audio/stream_loss.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace vantelor {

using AudioChunk = std::vector<float>;
using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr std::size_t kLoopbackQueueChunks = 32;

class WasapiLoopback {
 public:
  explicit WasapiLoopback(std::shared_ptr<AudioBackend> backend);
  ~WasapiLoopback();  // stop_loopback_capture, then stop_file_recording
  WasapiLoopback(const WasapiLoopback&) = delete;
  WasapiLoopback& operator=(const WasapiLoopback&) = delete;

  // Returns at once; a device failure shows as the queue's disconnection (and in
  // wait_capture_ready). "Already capturing" while a capture thread is asked to run.
  Outcome<Receiver<AudioChunk>> start_loopback_capture();
  // The capture thread's set-up result, waited for at most `limit`.
  Status wait_capture_ready(std::chrono::milliseconds limit);
  // Asks the capture thread to stop and waits for it at most 2 s.
  void stop_loopback_capture();

  Status prepare_file_recording(const std::filesystem::path& path);
  Status wait_file_recording_ready(std::uint64_t limit_ms);
  // Starts the keep-alive, sends the start signal and waits for the stream to run:
  // the instant it started, or why it did not.
  Outcome<SteadyTime> signal_file_recording_start();
  // Ends the file thread (at most 3 s) and the keep-alive (at most 2 s).
  void stop_file_recording();
  // How the file recording lost its source, if it did ("" otherwise).
  std::string file_loss_note() const { return file_loss_->text(); }

 private:
  const std::shared_ptr<AudioBackend> backend_;
  // owner thread only (the flags are shared with the threads)
  std::shared_ptr<std::atomic<bool>> capturing_;
  std::shared_ptr<std::atomic<bool>> file_recording_;
  std::shared_ptr<std::atomic<bool>> keepalive_stop_;
  std::thread capture_thread_;
  std::thread file_record_thread_;
  std::thread keepalive_thread_;
  Receiver<Status> capture_ready_receiver_;
  Sender<bool> file_start_sender_;
  Receiver<Status> file_ready_receiver_;
  Receiver<Outcome<SteadyTime>> file_started_receiver_;
  std::shared_ptr<AudioLossReport> file_loss_ = std::make_shared<AudioLossReport>();
};

// "audio.wav" in a capture folder, driven the way the screen recorder drives it.
class SystemAudioFileRecorder {
 public:
  SystemAudioFileRecorder(std::shared_ptr<AudioBackend> backend, std::filesystem::path folder);
  // Opens the device and creates the file; on failure the recording is stopped,
  // leaving at most a 44-byte file.
  Status prepare(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  Outcome<SteadyTime> start();
  void stop();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  WasapiLoopback loopback_;
};

}  // namespace vantelor
