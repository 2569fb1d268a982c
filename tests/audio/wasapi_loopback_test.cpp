#include "audio/wasapi_loopback.h"

#include "support/audio_test_support.h"
#include "platform/audio/synthetic.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

// One playback device whose monitor delivers `packets` in `format`, and how many
// of them it has handed out so far.
struct Speaker {
  std::shared_ptr<AudioBackend> backend;
  std::shared_ptr<std::atomic<std::size_t>> delivered;
  std::size_t packets = 0;
  operator std::shared_ptr<AudioBackend>() const { return backend; }
};

Speaker speaker(AudioFormat format, std::vector<SyntheticPacketStep> packets,
                SyntheticSource::After after = SyntheticSource::After::Idle,
                std::function<void(SyntheticAudioScript&)> tweak = {}) {
  auto script = std::make_shared<SyntheticAudioScript>();
  SyntheticSource monitor;
  monitor.info = {"spk.monitor", "Monitor of Speaker", true, format};
  monitor.packets = std::move(packets);
  monitor.after = after;
  script->sources = {monitor};
  script->sinks = {{"spk", "Speaker", "spk.monitor", format}};
  script->default_sink = "spk";
  if (tweak) tweak(*script);
  return {make_synthetic_audio_backend(script), monitor.delivered, monitor.packets.size()};
}

// A recording that lasts `run` and at least until every packet was read.
testing::WavFile record(const Speaker& device, const std::filesystem::path& dir,
                        std::chrono::milliseconds run = 150ms) {
  SystemAudioFileRecorder rec(device.backend, dir);
  EXPECT_TRUE(rec.prepare().ok());
  const auto started = rec.start();
  EXPECT_TRUE(started.ok());
  EXPECT_TRUE(test::wait_until([&] { return *device.delivered == device.packets; }, 30s))
      << *device.delivered << " of " << device.packets << " packets read";
  if (started.ok()) {
    while (std::chrono::steady_clock::now() - started.value() < run) std::this_thread::sleep_for(5ms);
  }
  rec.stop();
  return testing::read_wav(dir / "audio.wav");
}

TEST(SystemAudioFile, EachServerFormatBecomesPcm16) {
  struct Case {
    const char* what;
    AudioFormat format;
    AudioPacket packet;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {"s16 copied", make_audio_format(SampleFormat::I16, 48000, 2), synthetic_packet_i16({1, -2, 32767, -32768}, 2),
       {1, -2, 32767, -32768}},
      {"s24 upper bits", make_audio_format(SampleFormat::I24, 44100, 1),
       synthetic_packet_bytes({0x56, 0x34, 0x12, 0x00, 0x00, 0x80}, 2), {0x1234, -32768}},
      {"s32 integers", make_audio_format(SampleFormat::I32, 48000, 1), synthetic_packet_i32({0x40000000, -0x40000000}, 1),
       {16384, -16384}},
      {"float clamped", make_audio_format(SampleFormat::F32, 48000, 2),
       synthetic_packet_f32({1.5f, -1.5f, 0.5f, std::nanf("")}, 2), {32767, -32767, 16383, 0}},
      {"silent packet", make_audio_format(SampleFormat::F32, 48000, 2), synthetic_silent_packet(2), {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto dir = testing::fresh_dir("fmt");
    const auto wav = record(speaker(c.format, {{c.packet, 0ms}}), dir);
    EXPECT_TRUE(testing::wav_is_consistent(wav)) << c.what;
    EXPECT_EQ(wav.sample_rate, c.format.sample_rate) << c.what;
    EXPECT_EQ(wav.channels, c.format.channels) << c.what;
    EXPECT_EQ(wav.samples, c.expected) << c.what;
  }
}

TEST(SystemAudioFile, GapsKeepOrderAndUnknownLayoutsWriteNothing) {
  const auto i16 = make_audio_format(SampleFormat::I16, 48000, 1);
  const auto dir = testing::fresh_dir("gaps");
  const auto wav = record(speaker(i16, {{synthetic_packet_i16({1, 2}, 1), 0ms}, {synthetic_packet_i16({3}, 1), 80ms},
                                        {synthetic_packet_i16({4}, 1), 0ms}}),
                          dir, 250ms);
  EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{1, 2, 3, 4}));

  testing::LogCapture log;
  const auto u8 = make_audio_format(SampleFormat::U8, 8000, 1);
  const auto dir2 = testing::fresh_dir("u8");
  const auto empty = record(speaker(u8, {{synthetic_packet_bytes({1, 2}, 2), 0ms}}), dir2);
  EXPECT_EQ(empty.data_size, 0u);
  EXPECT_TRUE(testing::wav_is_consistent(empty));
  EXPECT_TRUE(log.contains("[WASAPI] Unsupported bits per sample for PCM conversion: 8"));
}

TEST(SystemAudioFile, AVanishingDeviceLeavesSilenceToTheStopInAValidFile) {
  testing::LogCapture log;
  const auto dir = testing::fresh_dir("vanish");
  const auto wav = record(speaker(make_audio_format(SampleFormat::I16, 48000, 1), {{synthetic_packet_i16({5, 6}, 1), 0ms}},
                                  SyntheticSource::After::Vanish),
                          dir);
  ASSERT_GT(wav.samples.size(), 2u);
  EXPECT_EQ(wav.samples[0], 5);
  EXPECT_EQ(wav.samples[1], 6);
  EXPECT_TRUE(std::all_of(wav.samples.begin() + 2, wav.samples.end(), [](std::int16_t v) { return v == 0; }));
  EXPECT_TRUE(testing::wav_is_consistent(wav));
  EXPECT_TRUE(log.contains("[WASAPI FILE] Capture device lost: No such entity"));
  EXPECT_TRUE(log.contains("recording silence until it returns"));
}

// A server that dies takes the sound it still held with it: the stream hands over
// nothing for a while, then ends. The silence covers that time too, so the file
// still spans the whole recording.
TEST(SystemAudioFile, SoundHeldBackByALostStreamIsReplacedBySilence) {
  const auto dir = testing::fresh_dir("held-back");
  const auto run = 600ms;
  const auto started = std::chrono::steady_clock::now();
  const auto wav = record(speaker(make_audio_format(SampleFormat::I16, 48000, 1),
                                  {{synthetic_packet_i16({5, 6}, 1), 0ms}, {synthetic_silent_packet(0), 300ms}},
                                  SyntheticSource::After::Vanish),
                          dir, run);
  const double seconds_recorded = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double seconds_in_file = double(wav.samples.size()) / 48000;
  // Without the held-back time the file would be 300 ms short.
  EXPECT_GT(seconds_in_file, std::chrono::duration<double>(run).count() - 0.1);
  EXPECT_LE(seconds_in_file, seconds_recorded);
  EXPECT_TRUE(testing::wav_is_consistent(wav));
}

TEST(SystemAudioFile, HandshakeMisuseAndFailures) {
  const auto fmt = make_audio_format(SampleFormat::I16, 48000, 2);
  {
    WasapiLoopback lb(speaker(fmt, {}));
    const auto dir = testing::fresh_dir("hs");
    EXPECT_TRUE(lb.prepare_file_recording(dir / "audio.wav").ok());
    EXPECT_EQ(lb.prepare_file_recording(dir / "audio.wav").error(), "Already recording to file");
    EXPECT_TRUE(lb.wait_file_recording_ready(3000).ok());
    EXPECT_EQ(lb.wait_file_recording_ready(3000).error(), "No pending preparation");
    EXPECT_TRUE(lb.signal_file_recording_start().ok());
    EXPECT_EQ(lb.signal_file_recording_start().error(), "No pending preparation or already started");
    lb.stop_file_recording();
    EXPECT_TRUE(testing::wav_is_consistent(testing::read_wav(dir / "audio.wav")));
  }
  {
    // A slow device and a limit of 0: the timeout text, and a 44-byte file once stopped.
    auto slow = speaker(fmt, {}, SyntheticSource::After::Idle,
                        [](SyntheticAudioScript& s) { s.sources[0].open_delay = 200ms; });
    const auto dir = testing::fresh_dir("timeout");
    SystemAudioFileRecorder rec(slow, dir);
    EXPECT_EQ(rec.prepare(0ms).error(), "Timeout waiting for WASAPI initialization");
    std::this_thread::sleep_for(300ms);  // the late thread finds the recording stopped
    const auto wav = testing::read_wav(dir / "audio.wav");
    EXPECT_EQ(wav.file_size, 44u);
    EXPECT_EQ(wav.riff_size, 36u);
  }
  {
    const auto dir = testing::fresh_dir("cancel");
    SystemAudioFileRecorder rec(speaker(fmt, {{synthetic_packet_i16({1, 1}, 2), 0ms}}), dir);
    EXPECT_TRUE(rec.prepare().ok());
    rec.stop();  // stop before the start signal
    EXPECT_EQ(testing::read_wav(dir / "audio.wav").file_size, 44u);
  }
  struct Failure {
    const char* what;
    std::function<void(SyntheticAudioScript&)> tweak;
    std::filesystem::path folder;
    std::string prepare_error;
  };
  const Failure failures[] = {
      {"no server", [](SyntheticAudioScript& s) { s.server_error = "Connection refused"; }, "/tmp",
       "Failed to get default render device: Connection refused"},
      {"no default sink", [](SyntheticAudioScript& s) { s.default_sink.clear(); }, "/tmp",
       "Failed to get default render device: No default playback device"},
      {"stream refused", [](SyntheticAudioScript& s) { s.sources[0].open_error = "Access denied"; }, "/tmp",
       "Failed to initialize audio client: Access denied"},
      {"folder missing", {}, "/nonexistent-folder",
       "Failed to create WAV file: No such file or directory (os error 2)"},
  };
  for (const auto& f : failures) {
    SystemAudioFileRecorder rec(speaker(fmt, {}, SyntheticSource::After::Idle, f.tweak), f.folder);
    const Status ready = rec.prepare();
    ASSERT_FALSE(ready.ok()) << f.what;
    EXPECT_EQ(ready.error(), f.prepare_error) << f.what;
  }
  // A stream that fails to start after "ready" gives no start instant (so no offset).
  auto refuses = speaker(fmt, {}, SyntheticSource::After::Idle,
                         [](SyntheticAudioScript& s) { s.sources[0].start_error = "Device busy"; });
  const auto dir = testing::fresh_dir("nostart");
  SystemAudioFileRecorder rec(refuses, dir);
  EXPECT_TRUE(rec.prepare().ok());
  EXPECT_EQ(rec.start().error(), "Failed to start audio client: Device busy");
  rec.stop();
  EXPECT_EQ(testing::read_wav(dir / "audio.wav").file_size, 44u);
}

TEST(SystemAudioFile, KeepaliveGivesUpAfterFiftyConsecutiveErrors) {
  const auto fmt = make_audio_format(SampleFormat::I16, 48000, 2);
  using Answer = Outcome<std::uint32_t>;
  std::vector<Answer> answers(49, Answer(fail("Broken pipe")));
  answers.push_back(Answer(std::uint32_t(0)));    // neither counts nor resets
  answers.push_back(Answer(fail("Broken pipe")));  // the 50th in a row
  answers.push_back(Answer(std::uint32_t(480)));
  testing::LogCapture log;
  const auto dir = testing::fresh_dir("keepalive");
  SystemAudioFileRecorder rec(speaker(fmt, {}, SyntheticSource::After::Idle,
                                      [&](SyntheticAudioScript& s) { s.render_available = answers; }),
                              dir);
  ASSERT_TRUE(rec.prepare().ok());
  rec.start();
  for (int i = 0; i < 300 && !log.contains("giving up"); ++i) std::this_thread::sleep_for(10ms);
  rec.stop();
  EXPECT_TRUE(log.contains("[WASAPI KEEPALIVE] giving up after 50 consecutive errors"));
  EXPECT_TRUE(log.contains("[WASAPI KEEPALIVE] get_available_space error (50/50): Broken pipe"));
}

TEST(LoopbackCapture, ChunksAreFloatsAndASecondStartIsRefused) {
  const auto fmt = make_audio_format(SampleFormat::I24, 48000, 1);
  WasapiLoopback lb(speaker(fmt, {{synthetic_packet_bytes({0xff, 0xff, 0x7f}, 1), 0ms}, {synthetic_silent_packet(2), 0ms}}));
  auto started = lb.start_loopback_capture();
  ASSERT_TRUE(started.ok());
  EXPECT_EQ(lb.start_loopback_capture().error(), "Already capturing");
  EXPECT_TRUE(lb.wait_capture_ready(3000ms).ok());
  auto& rx = started.value();
  auto a = rx.recv_for(1s);
  auto b = rx.recv_for(1s);
  ASSERT_EQ(a.status, RecvStatus::Value);
  EXPECT_EQ(*a.value, (AudioChunk{1.0f}));
  EXPECT_EQ(*b.value, (AudioChunk{0.0f, 0.0f}));
  lb.stop_loopback_capture();
  EXPECT_EQ(rx.recv_for(1s).status, RecvStatus::Disconnected);

  // Without a server the queue disconnects without any chunk.
  WasapiLoopback none(speaker(fmt, {}, SyntheticSource::After::Idle,
                              [](SyntheticAudioScript& s) { s.server_error = "Connection refused"; }));
  auto r = none.start_loopback_capture();
  EXPECT_EQ(none.wait_capture_ready(3000ms).error(), "Failed to get default render device: Connection refused");
  EXPECT_EQ(r.value().recv_for(1s).status, RecvStatus::Disconnected);
}

}  // namespace
}  // namespace vantelor
