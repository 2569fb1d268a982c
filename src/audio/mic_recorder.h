#pragma once
// audio/: sound capture: the loopback and microphone recorders, level meters,
// devices, the WAV writer and PCM conversion.
// The microphone: the device choice shared by the file recorder and the meter,
// and "mic_audio.wav" (16-bit PCM at the device's rate and channels, gain 2),
// written by the thread "mic-file-record" between the screen recorder's start
// signal and its stop.
#include "platform/audio/audio_backend.h"
#include "audio/stream_loss.h"
#include "base/channel.h"
#include "audio/wasapi_loopback.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace vantelor {

enum class DeviceListFailure { Fail, UseDefault };

// The wanted text loses an exact "audio=" prefix, then matches a device whose name
// (the description the device list shows) equals it, else the first whose name
// contains it or is contained in it; empty names never match. Without a match the
// default input device is taken (with a warning). `tag` leads the log lines.
Outcome<AudioSourceInfo> select_input_device(AudioBackend& backend, const std::string& wanted, const char* tag,
                                             DeviceListFailure on_list_failure);

// The microphone's stream layout: the device's rate and channels; its own samples
// when they are 16-bit or float, else floats converted by the server.
AudioFormat default_input_config(const AudioSourceInfo& device);

class MicFileRecorder {
 public:
  // `device_name` is the capture's microphone choice (an AudioDevice id or name).
  MicFileRecorder(std::shared_ptr<AudioBackend> backend, std::string device_name, std::filesystem::path folder);
  ~MicFileRecorder();  // stop()
  MicFileRecorder(const MicFileRecorder&) = delete;
  MicFileRecorder& operator=(const MicFileRecorder&) = delete;

  // Starts "mic-file-record" and waits at most `limit` for it to open the device and
  // create the file. On failure (the thread's own error, "Timeout waiting for mic
  // initialization" or "Mic thread disconnected during initialization") the stop
  // flag is raised, so a late thread cancels itself.
  Status prepare(std::chrono::milliseconds limit = std::chrono::milliseconds(3000));
  // Sends the start signal and waits for the stream to run: its start instant, or
  // "Failed to send mic start signal" / the reason it did not start.
  Outcome<SteadyTime> start();
  // Raises the stop flag and joins the thread (at most 5 s); once it has joined the
  // header states exactly what the file holds.
  void stop();

  const std::filesystem::path& path() const { return path_; }
  // How the recording lost its microphone, if it did ("" otherwise).
  std::string loss_note() const { return loss_->text(); }

 private:
  const std::shared_ptr<AudioBackend> backend_;
  const std::string device_name_;
  const std::filesystem::path path_;
  // owner thread only (the flag is shared with the thread)
  std::shared_ptr<std::atomic<bool>> stop_flag_;
  std::thread thread_;
  Sender<bool> start_sender_;
  Receiver<Outcome<SteadyTime>> started_receiver_;
  bool prepared_ = false;
  std::shared_ptr<AudioLossReport> loss_ = std::make_shared<AudioLossReport>();
};

}  // namespace vantelor
