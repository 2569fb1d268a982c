// Against the desktop's PulseAudio (scripts/lib/desktop.sh): null sink "vsink" as the
// default sink, pipe source "pipemic" ("PipeMic") fed through $VANTELOR_TEST_MIC_FIFO.
#include "platform/audio/audio_backend.h"
#include "audio/audio_devices.h"
#include "audio/audio_levels.h"
#include "audio/mic_recorder.h"
#include "audio/wasapi_loopback.h"

#include "support/audio_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

class PulseAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER")) GTEST_FAIL() << "needs PulseAudio (PULSE_SERVER is not set)";
    lock_.emplace();
    backend_ = make_pulse_audio_backend();
  }
  // A sine on the default sink through the real client tools; blocks until played.
  static void play_tone(double seconds, int hz, double volume) {
    const std::string cmd = "sox -q -n -t raw -r 48000 -c 2 -e signed -b 16 - synth " + std::to_string(seconds) +
                            " sine " + std::to_string(hz) + " vol " + std::to_string(volume) +
                            " | pacat --raw --format=s16le --rate=48000 --channels=2 --latency-msec=20";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::optional<testing::SoundServerLock> lock_;
  std::shared_ptr<AudioBackend> backend_;
};

TEST_F(PulseAudioTest, DeviceListNamesWhatTheRecorderMatches) {
  auto listed = list_audio_devices(*backend_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  const auto& devices = listed.value();
  auto find = [&](const std::string& id) -> const AudioDevice* {
    for (const auto& d : devices) {
      if (d.id == id) return &d;
    }
    return nullptr;
  };
  const AudioDevice* mic = find("audio=PipeMic");
  ASSERT_NE(mic, nullptr);
  EXPECT_EQ(mic->name, "PipeMic");
  EXPECT_EQ(mic->device_type, "input");
  EXPECT_TRUE(mic->is_default);
  const AudioDevice* monitor = find("audio=Monitor of VirtualSpeaker");
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->device_type, "output");
  EXPECT_TRUE(monitor->is_default);
  EXPECT_EQ(devices.front().device_type, "input");

  auto chosen = select_input_device(*backend_, mic->id, "[MIC_FILE]", DeviceListFailure::Fail);
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(chosen.value().name, "pipemic");
}

TEST_F(PulseAudioTest, ToneOnTheSinkIsInAudioWav) {
  const auto dir = testing::fresh_dir("pulse-tone");
  SystemAudioFileRecorder rec(backend_, dir);
  ASSERT_TRUE(rec.prepare().ok());
  ASSERT_TRUE(rec.start().ok());
  play_tone(0.6, 1000, 0.5);
  std::this_thread::sleep_for(100ms);
  rec.stop();
  const auto wav = testing::read_wav(dir / "audio.wav");
  ASSERT_TRUE(testing::wav_is_consistent(wav));
  EXPECT_EQ(wav.sample_rate, 48000u);
  ASSERT_EQ(wav.channels, 2u);
  // Left channel: the loud stretch has the tone's peak and its frequency.
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i < wav.samples.size(); i += 2) left.push_back(wav.samples[i]);
  std::size_t first = 0, last = 0;
  int peak = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) > 1000) {
      if (!first) first = i;
      last = i;
    }
    peak = std::max(peak, std::abs(int(left[i])));
  }
  EXPECT_NEAR(peak, 16384, 100);
  ASSERT_GT(last, first + 24000) << "less than half a second of tone recorded";
  // The frequency from the typical spacing of rising zero crossings: a player that
  // falls behind on a loaded machine leaves gaps in the tone, which a count of the
  // crossings over the whole stretch would take for a lower pitch.
  std::vector<std::size_t> periods;
  std::size_t rise = 0;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if (left[i - 1] >= 0 || left[i] < 0) continue;
    if (rise) periods.push_back(i - rise);
    rise = i;
  }
  ASSERT_GT(periods.size(), 100u);
  std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
  EXPECT_NEAR(48000.0 / double(periods[periods.size() / 2]), 1000.0, 10.0);
}

// An idle sink renders far ahead in one block; a recording that starts inside such
// a block must still hold one sample per frame of the time it ran, all silent.
TEST_F(PulseAudioTest, IdleSystemAudioKeepsItsLength) {
  // A stream that has just left makes the sink render a fresh long block now.
  ASSERT_EQ(std::system("head -c 19200 /dev/zero | pacat --raw --format=s16le --rate=48000 --channels=2 "
                        "--latency-msec=20"),
            0);
  for (const double seconds : {2.0, 1.0}) {
    SCOPED_TRACE(seconds);
    const auto dir = testing::fresh_dir("pulse-idle");
    SystemAudioFileRecorder rec(backend_, dir);
    ASSERT_TRUE(rec.prepare().ok());
    const auto started = rec.start();
    ASSERT_TRUE(started.ok());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started.value()).count();
    rec.stop();
    const auto wav = testing::read_wav(dir / "audio.wav");
    ASSERT_TRUE(testing::wav_is_consistent(wav));
    ASSERT_EQ(wav.channels, 2u);
    const double held = double(wav.samples.size()) / 2 / wav.sample_rate;
    EXPECT_NEAR(held, ran, 0.15 * ran) << "seconds of samples for " << ran << " s of recording";
    EXPECT_TRUE(std::all_of(wav.samples.begin(), wav.samples.end(), [](std::int16_t v) { return v == 0; }));
  }
}

TEST_F(PulseAudioTest, PipeMicSamplesComeOutWithTheGain) {
  const char* fifo = std::getenv("VANTELOR_TEST_MIC_FIFO");
  if (!fifo) GTEST_FAIL() << "needs the test microphone (VANTELOR_TEST_MIC_FIFO is not set; scripts/lib/desktop.sh makes it)";
  const auto dir = testing::fresh_dir("pulse-mic");
  MicFileRecorder rec(backend_, "audio=PipeMic", dir);
  ASSERT_TRUE(rec.prepare().ok());
  ASSERT_TRUE(rec.start().ok());
  std::vector<std::int16_t> fed(4800);
  for (std::size_t i = 0; i < fed.size(); ++i) fed[i] = std::int16_t(int(i % 600) * 37 - 11000);
  const int fd = ::open(fifo, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, fed.data(), fed.size() * 2), ssize_t(fed.size() * 2));
  ::close(fd);
  std::this_thread::sleep_for(300ms);
  rec.stop();
  const auto wav = testing::read_wav(dir / "mic_audio.wav");
  ASSERT_TRUE(testing::wav_is_consistent(wav));
  EXPECT_EQ(wav.channels, 1u);
  EXPECT_EQ(wav.sample_rate, 48000u);
  std::vector<std::int16_t> expected(fed.size());
  for (std::size_t i = 0; i < fed.size(); ++i) {
    const float v = std::clamp(float(fed[i]) / 32767.0f * 2.0f, -1.0f, 1.0f) * 32767.0f;
    expected[i] = std::int16_t(v);
  }
  auto at = std::search(wav.samples.begin(), wav.samples.end(), expected.begin(), expected.end());
  EXPECT_NE(at, wav.samples.end()) << "the fed samples, doubled, are not in the file (" << wav.samples.size()
                                   << " samples)";
}

TEST_F(PulseAudioTest, HandshakeCancelAndTimeoutLeaveValidFiles) {
  const auto dir = testing::fresh_dir("pulse-hs");
  {
    MicFileRecorder rec(backend_, "audio=PipeMic", dir);
    // A real server may be ready before a wait of 0 looks; if not, the wait times out.
    if (const auto ready = rec.prepare(0ms); !ready) {
      EXPECT_EQ(ready.error(), "Timeout waiting for mic initialization");
    }
    rec.stop();
  }
  const auto mic = testing::read_wav(dir / "mic_audio.wav");
  EXPECT_EQ(mic.file_size, 44u);
  EXPECT_EQ(mic.riff_size, 36u);
  {
    WasapiLoopback lb(backend_);
    ASSERT_TRUE(lb.prepare_file_recording(dir / "audio.wav").ok());
    if (const auto ready = lb.wait_file_recording_ready(0); !ready) {
      EXPECT_EQ(ready.error(), "Timeout waiting for WASAPI initialization");
    }
    lb.stop_file_recording();
  }
  EXPECT_TRUE(testing::wav_is_consistent(testing::read_wav(dir / "audio.wav")));
  {
    SystemAudioFileRecorder rec(backend_, dir);
    ASSERT_TRUE(rec.prepare().ok());
    rec.stop();  // cancelled before the start signal
  }
  EXPECT_EQ(testing::read_wav(dir / "audio.wav").file_size, 44u);
}

TEST_F(PulseAudioTest, SystemLevelEventsAtMostEvery50ms) {
  std::mutex m;
  std::vector<std::pair<SteadyTime, float>> events;
  const auto began = std::chrono::steady_clock::now();
  {
    CaptureLevelMeters meters(backend_, [&](const std::string& name, const nlohmann::ordered_json& payload) {
      if (name != "audio-level" || payload["source"] != "system") return;
      std::lock_guard lock(m);
      events.emplace_back(std::chrono::steady_clock::now(), payload["rms"].get<float>());
    });
    ASSERT_TRUE(meters.start_system_audio_level_thread().ok());
    play_tone(1.5, 440, 0.5);
    meters.stop();
  }
  // On a busy machine the tone's player takes longer than the tone, so the bound
  // comes from the time the meter really ran: one event per 50 ms at most.
  const auto ran = std::chrono::steady_clock::now() - began;
  std::lock_guard lock(m);
  ASSERT_GE(events.size(), 10u);
  EXPECT_LE(events.size(), std::size_t(ran / 50ms) + 1);
  // The times are taken where the events arrive, after the levels were computed, so
  // one gap can look shorter when that work is held up; taken together they cannot.
  for (std::size_t i = 1; i < events.size(); ++i) {
    EXPECT_GE(events[i].first - events[0].first, 50ms * (i - 1)) << "event " << i;
  }
  float loudest = 0;
  for (const auto& e : events) loudest = std::max(loudest, e.second);
  EXPECT_EQ(loudest, 1.0f);  // 3 x rms of a half-scale sine is over 1
}

TEST_F(PulseAudioTest, NoServerIsAClearError) {
  const std::string saved = std::getenv("PULSE_SERVER");
  setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
  auto none = make_pulse_audio_backend();
  auto listed = list_audio_devices(*none);
  setenv("PULSE_SERVER", saved.c_str(), 1);
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error(), "Failed to list sound server sources: Connection refused");
  const auto dir = testing::fresh_dir("pulse-none");
  setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
  SystemAudioFileRecorder rec(make_pulse_audio_backend(), dir);
  const Status ready = rec.prepare();
  setenv("PULSE_SERVER", saved.c_str(), 1);
  EXPECT_EQ(ready.error(), "Failed to get default render device: Connection refused");
}

}  // namespace
}  // namespace vantelor
