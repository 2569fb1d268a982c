#pragma once
// The scripted audio backend: sources that deliver exactly the packets a test
// names (formats, gaps, silent packets), then stay idle, vanish, or play a tone;
// scripted failures for every step a real server can fail.
#include "platform/audio/audio_backend.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace vantelor {

struct SyntheticPacketStep {
  AudioPacket packet;
  std::chrono::milliseconds delay{0};  // waited after the previous packet (or the start): a gap
};

struct SyntheticSource {
  AudioSourceInfo info;
  std::vector<SyntheticPacketStep> packets;  // delivered once, in order, after start()
  // How many of `packets` a stream has handed out, shared by every copy of the
  // source: what a test waits on before it stops a recorder.
  std::shared_ptr<std::atomic<std::size_t>> delivered = std::make_shared<std::atomic<std::size_t>>(0);
  enum class After { Idle, Vanish, Tone };
  After after = After::Idle;
  std::string vanish_reason = "No such entity";
  double tone_hz = 440.0;    // After::Tone: a sine in the stream's format, paced in real time
  float tone_level = 0.1f;
  std::optional<std::string> open_error;
  std::optional<std::string> start_error;
  std::chrono::milliseconds open_delay{0};  // a slow device
  // The stream delivers this layout whatever was asked (a server that does not convert).
  std::optional<AudioFormat> fixed_format;
};

struct SyntheticAudioScript {
  std::vector<SyntheticSource> sources;
  std::vector<AudioSinkInfo> sinks;
  std::string default_sink;
  std::string default_source;
  std::optional<std::string> server_error;  // every call fails with it (no server)
  std::optional<std::string> render_open_error;
  // Answers of the render stream's available_frames(), in order: frames or an error
  // text; afterwards 480 frames every time.
  std::vector<Outcome<std::uint32_t>> render_available;
};

// Interleaved little-endian packets from float samples in [-1, 1] (or raw integers).
AudioPacket synthetic_packet_f32(const std::vector<float>& samples, std::uint16_t channels);
AudioPacket synthetic_packet_i16(const std::vector<std::int16_t>& samples, std::uint16_t channels);
AudioPacket synthetic_packet_i32(const std::vector<std::int32_t>& samples, std::uint16_t channels);
AudioPacket synthetic_packet_bytes(std::vector<std::uint8_t> bytes, std::uint32_t frames);
AudioPacket synthetic_silent_packet(std::uint32_t frames);

}  // namespace vantelor
