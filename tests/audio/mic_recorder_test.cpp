#include "audio/mic_recorder.h"

#include "support/audio_test_support.h"
#include "platform/audio/synthetic.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

SyntheticSource mic_source(std::string name, std::string description, AudioFormat format) {
  SyntheticSource s;
  s.info = {std::move(name), std::move(description), false, format};
  return s;
}

// Until the recorder has read every packet the source was given.
bool every_packet_read(const SyntheticSource& source) {
  return test::wait_until([&] { return *source.delivered == source.packets.size(); }, 30s);
}

std::shared_ptr<AudioBackend> mics(std::vector<SyntheticSource> sources, std::string default_source) {
  auto script = std::make_shared<SyntheticAudioScript>();
  script->sources = std::move(sources);
  script->default_source = std::move(default_source);
  return make_synthetic_audio_backend(script);
}

TEST(SelectInputDevice, ExactThenContainedThenDefault) {
  const auto f = make_audio_format(SampleFormat::I16, 48000, 1);
  auto backend = mics({mic_source("a", "Microphone (Realtek)", f), mic_source("b", "", f),
                       mic_source("c", "Mic (USB Audio)", f), mic_source("d", "Mic (USB Audio) 2", f)},
                      "a");
  struct Case {
    std::string wanted;
    std::string chosen;
  };
  const Case cases[] = {
      {"audio=USB Audio", "c"},            // contained in a name
      {"audio=Mic (USB Audio) 2", "d"},    // exact beats the shorter name contained in it
      {"Mic (USB Audio) 2 extra", "c"},    // a name contained in the wanted text
      {"audio=usb audio", "a"},            // case-sensitive: falls back to the default
      {"wasapi:audio=USB Audio", "a"},     // only the exact "audio=" prefix is removed
      {"audio=", "a"},                     // empty wanted text matches the first readable name
  };
  for (const auto& c : cases) {
    auto r = select_input_device(*backend, c.wanted, "[MIC_FILE]", DeviceListFailure::Fail);
    ASSERT_TRUE(r.ok()) << c.wanted;
    EXPECT_EQ(r.value().name, c.chosen) << c.wanted;
  }
  auto none = select_input_device(*mics({}, ""), "x", "[MIC_FILE]", DeviceListFailure::Fail);
  EXPECT_EQ(none.error(), "No input device available");
}

TEST(MicFile, SamplesWithGainThenStop) {
  auto src = mic_source("m", "Mic", make_audio_format(SampleFormat::I16, 44100, 2));
  src.packets = {{synthetic_packet_i16({1000, 16384, -16384, -32768}, 2), 0ms}, {synthetic_silent_packet(1), 20ms}};
  const auto dir = testing::fresh_dir("mic");
  MicFileRecorder rec(mics({src}, "m"), "audio=Mic", dir);
  ASSERT_TRUE(rec.prepare().ok());
  ASSERT_TRUE(rec.start().ok());
  ASSERT_TRUE(every_packet_read(src));
  rec.stop();
  const auto wav = testing::read_wav(dir / "mic_audio.wav");
  EXPECT_TRUE(testing::wav_is_consistent(wav));
  EXPECT_EQ(wav.sample_rate, 44100u);
  EXPECT_EQ(wav.byte_rate, 44100u * 4);
  EXPECT_EQ(wav.samples, (std::vector<std::int16_t>{2000, 32767, -32767, -32767, 0, 0}));

  auto fsrc = mic_source("f", "Float Mic", make_audio_format(SampleFormat::F32, 48000, 1));
  fsrc.packets = {{synthetic_packet_f32({0.1f, 0.25f, -0.5f}, 1), 0ms}};
  const auto dir2 = testing::fresh_dir("micf");
  MicFileRecorder frec(mics({fsrc}, "f"), "Float Mic", dir2);
  ASSERT_TRUE(frec.prepare().ok());
  frec.start();
  ASSERT_TRUE(every_packet_read(fsrc));
  frec.stop();
  EXPECT_EQ(testing::read_wav(dir2 / "mic_audio.wav").samples, (std::vector<std::int16_t>{6553, 16383, -32767}));
}

TEST(MicFile, HandshakePathsLeaveA44ByteFile) {
  testing::LogCapture log;
  {
    auto src = mic_source("m", "Mic", make_audio_format(SampleFormat::I16, 48000, 1));
    const auto dir = testing::fresh_dir("mic-cancel");
    MicFileRecorder rec(mics({src}, "m"), "Mic", dir);
    ASSERT_TRUE(rec.prepare().ok());
    rec.stop();
    EXPECT_TRUE(log.contains("[MIC_FILE] Recording cancelled before start"));
    const auto wav = testing::read_wav(dir / "mic_audio.wav");
    EXPECT_EQ(wav.file_size, 44u);
    EXPECT_EQ(wav.riff_size, 36u);
  }
  {
    auto slow = mic_source("m", "Mic", make_audio_format(SampleFormat::I16, 48000, 1));
    slow.open_delay = 300ms;
    const auto dir = testing::fresh_dir("mic-timeout");
    MicFileRecorder rec(mics({slow}, "m"), "Mic", dir);
    EXPECT_EQ(rec.prepare(50ms).error(), "Timeout waiting for mic initialization");
    // The late thread cancels itself; its offset must not be recorded.
    EXPECT_EQ(rec.start().error(), "Failed to send mic start signal");
    rec.stop();
    EXPECT_EQ(testing::read_wav(dir / "mic_audio.wav").file_size, 44u);
    EXPECT_TRUE(log.contains("[SYNC] Mic initialization timeout or error: Timeout waiting for mic initialization"));
  }
  {
    auto u16 = mic_source("m", "Mic", make_audio_format(SampleFormat::F32, 48000, 1));
    u16.fixed_format = make_audio_format(SampleFormat::U16, 48000, 1);
    const auto dir = testing::fresh_dir("mic-u16");
    MicFileRecorder rec(mics({u16}, "m"), "Mic", dir);
    EXPECT_EQ(rec.prepare().error(), "Unsupported sample format: U16");
    rec.stop();
    EXPECT_EQ(testing::read_wav(dir / "mic_audio.wav").file_size, 44u);
    EXPECT_TRUE(log.contains("[MIC_FILE] Recording error: Unsupported sample format: U16"));
  }
  {
    const auto dir = testing::fresh_dir("mic-none");
    MicFileRecorder rec(mics({}, ""), "Mic", dir);
    EXPECT_EQ(rec.prepare().error(), "No input device available");
    EXPECT_FALSE(std::filesystem::exists(dir / "mic_audio.wav"));
  }
}

TEST(MicFile, VanishingMicKeepsWhatArrivedThenSilenceToTheStop) {
  auto src = mic_source("m", "Mic", make_audio_format(SampleFormat::I16, 48000, 1));
  src.packets = {{synthetic_packet_i16({100, 200}, 1), 0ms}};
  src.after = SyntheticSource::After::Vanish;
  const auto dir = testing::fresh_dir("mic-vanish");
  MicFileRecorder rec(mics({src}, "m"), "Mic", dir);
  ASSERT_TRUE(rec.prepare().ok());
  const auto started = rec.start();
  ASSERT_TRUE(every_packet_read(src));
  // Some silence after the loss: the capture runs on a while.
  while (std::chrono::steady_clock::now() - *started < 100ms) std::this_thread::sleep_for(5ms);
  rec.stop();
  const auto wav = testing::read_wav(dir / "mic_audio.wav");
  EXPECT_TRUE(testing::wav_is_consistent(wav));
  // The track keeps pace with the capture after the loss, so it stays aligned.
  ASSERT_GT(wav.samples.size(), 48000u * 50 / 1000);
  EXPECT_EQ(wav.samples[0], 200);
  EXPECT_EQ(wav.samples[1], 400);
  EXPECT_TRUE(std::all_of(wav.samples.begin() + 2, wav.samples.end(), [](std::int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace vantelor
