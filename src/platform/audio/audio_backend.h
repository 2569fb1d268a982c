#pragma once
// The audio seam: capture streams from the sound server's sources (the monitor of
// the default playback device, microphones), a render stream for the silent
// keep-alive, and the device list. A stream is pulled by its owner thread: packets
// are queued by the backend's own thread and taken with read(), so no backend
// callback ever runs code of ours above the seam.
#include "base/outcome.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

// Sample layouts the capture code converts; Unsupported carries its width only.
enum class SampleFormat { I16, I24, I24In32, I32, F32, U8, U16, Unsupported };

// "I16", "F32", ... (the names the microphone messages use).
const char* sample_format_name(SampleFormat format);

struct AudioFormat {
  SampleFormat format = SampleFormat::I16;
  std::uint16_t bits_per_sample = 16;  // container width: 32 for I24In32
  std::uint32_t sample_rate = 48000;
  std::uint16_t channels = 2;
  // The server's own code for this layout (-1: derive it from `format`), so a stream
  // can be opened in a layout that only the server understands.
  int server_code = -1;

  std::uint16_t block_align() const { return static_cast<std::uint16_t>(channels * (bits_per_sample / 8)); }
};

// Builds a format whose width follows its layout (16 for I16, 24 for I24, ...).
AudioFormat make_audio_format(SampleFormat format, std::uint32_t rate, std::uint16_t channels);

// One delivery of interleaved frames. A silent packet has no bytes: it stands for
// frames x channels zero samples (a hole in the server's stream).
struct AudioPacket {
  std::vector<std::uint8_t> bytes;
  std::uint32_t frames = 0;
  bool silent = false;
};

struct AudioTimeout {};
// The stream has ended for good (device removed, server gone); the text says why.
struct AudioEnded {
  std::string reason;
};
using AudioRead = std::variant<AudioPacket, AudioTimeout, AudioEnded>;

class AudioCaptureStream {
 public:
  // Stops and releases the stream; no backend thread touches it after return.
  virtual ~AudioCaptureStream() = default;
  virtual const AudioFormat& format() const = 0;
  // Nothing is delivered before start(), so the costly set-up can happen before the
  // start signal. Done when packets now flow, else the error text.
  virtual Status start() = 0;
  // The next packet, waiting at most `limit`.
  virtual AudioRead read(std::chrono::milliseconds limit) = 0;
  // Ends the capture at this instant and hands over what it still owes: packets
  // received but not yet read, and silence for a stretch since start() that the
  // server skipped and has not made up for yet. read() delivers nothing afterwards.
  virtual std::vector<AudioPacket> finish() { return {}; }
};

class AudioRenderStream {
 public:
  virtual ~AudioRenderStream() = default;
  virtual const AudioFormat& format() const = 0;
  // Waits up to `limit` for room in the buffer (a time-out is not an error).
  virtual void wait(std::chrono::milliseconds limit) = 0;
  // Frames that can be written now, or an error text.
  virtual Outcome<std::uint32_t> available_frames() = 0;
  // Appends `frames` frames of silence; an error text on failure.
  virtual Status write_silence(std::uint32_t frames) = 0;
};

struct AudioSourceInfo {
  std::string name;         // the server's identifier ("vsink.monitor")
  std::string description;  // what users see and what device choices match ("PipeMic")
  bool is_monitor = false;  // carries what a playback device plays
  AudioFormat format;       // the source's own format
};

struct AudioSinkInfo {
  std::string name;
  std::string description;
  std::string monitor_source;  // the source that carries this sink's output
  AudioFormat format;          // the mix format
};

struct AudioServerDefaults {
  std::string default_sink;    // empty when the server has none
  std::string default_source;  // empty when the server has none
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual Outcome<std::vector<AudioSourceInfo>> list_sources() = 0;
  virtual Outcome<AudioServerDefaults> defaults() = 0;
  virtual Outcome<AudioSinkInfo> sink_info(const std::string& sink_name) = 0;
  // A paused capture stream on the named source, in the wanted format.
  virtual Outcome<std::unique_ptr<AudioCaptureStream>> open_capture(const std::string& source_name,
                                                                         const AudioFormat& format,
                                                                         const std::string& stream_name) = 0;
  // A running render stream on the named sink, in the wanted format.
  virtual Outcome<std::unique_ptr<AudioRenderStream>> open_render(const std::string& sink_name,
                                                                       const AudioFormat& format) = 0;
};

// libpulse: one threaded mainloop per backend object; connects on first use and
// again after the server went away. Works against pipewire-pulse as well.
std::shared_ptr<AudioBackend> make_pulse_audio_backend();

struct SyntheticAudioScript;  // platform/audio/synthetic.h
std::shared_ptr<AudioBackend> make_synthetic_audio_backend(std::shared_ptr<const SyntheticAudioScript> script);
// A speaker playing a quiet 440 Hz tone and a silent microphone, in real time.
std::shared_ptr<AudioBackend> make_default_synthetic_audio_backend();

}  // namespace vantelor
