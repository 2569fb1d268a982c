// Audio path costs. Needs the desktop's PulseAudio for the capture and latency runs
// (scripts/lib/desktop.sh); the processing run needs nothing.
//   bash -c '. scripts/lib/desktop.sh; desktop_start; ./build/vantelor_bench --benchmark_filter=Audio; desktop_cleanup'
#include "platform/audio/synthetic.h"
#include "audio/audio_levels.h"
#include "audio/pcm_convert.h"
#include "audio/wasapi_loopback.h"
#include "audio/wav_writer.h"

#include <benchmark/benchmark.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::vector<std::int16_t> tone(double seconds, double hz, double level) {
  std::vector<std::int16_t> s(std::size_t(seconds * 48000) * 2);
  for (std::size_t i = 0; i < s.size() / 2; ++i) {
    const auto v = std::int16_t(level * 32767 * std::sin(2 * std::numbers::pi * hz * double(i) / 48000));
    s[2 * i] = s[2 * i + 1] = v;
  }
  return s;
}

// A playback stream of our own on the default sink, so the play instant is known.
struct Player {
  pa_simple* s = nullptr;
  Player() {
    pa_sample_spec ss{PA_SAMPLE_S16LE, 48000, 2};
    pa_buffer_attr attr{std::uint32_t(-1), std::uint32_t(pa_usec_to_bytes(20'000, &ss)), std::uint32_t(-1),
                        std::uint32_t(-1), std::uint32_t(-1)};
    int err = 0;
    s = pa_simple_new(nullptr, "vantelor-bench", PA_STREAM_PLAYBACK, nullptr, "tone", &ss, nullptr, &attr, &err);
    if (!s) std::fprintf(stderr, "pa_simple_new: %s\n", pa_strerror(err));
  }
  ~Player() {
    if (s) {
      pa_simple_drain(s, nullptr);
      pa_simple_free(s);
    }
  }
  void play(const std::vector<std::int16_t>& samples) { pa_simple_write(s, samples.data(), samples.size() * 2, nullptr); }
};

// Conversion + WAV writing + meter levels for one minute of stereo 48 kHz floats, no server.
void BM_AudioProcessMinute(benchmark::State& state) {
  const auto fmt = make_audio_format(SampleFormat::F32, 48000, 2);
  std::vector<float> samples(480 * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.05f);
  const AudioPacket packet = synthetic_packet_f32(samples, 2);
  const auto path = std::filesystem::temp_directory_path() / "vantelor-bench.wav";
  for (auto _ : state) {
    auto created = WavWriter::create(path, 48000, 2);
    auto& wav = *created;
    for (int i = 0; i < 6000; ++i) {  // 6000 packets of 10 ms
      wav.append(*packet_to_pcm16(packet, fmt));
      benchmark::DoNotOptimize(compute_audio_levels(*packet_to_float_samples(packet, fmt)));
    }
    wav.finish();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_AudioProcessMinute)->Unit(benchmark::kMillisecond);

// Process CPU of the real road (file recording + keep-alive + system meter) while a
// tone plays, scaled to one minute. The server's own CPU is not counted.
void BM_AudioCaptureCpuPerMinute(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) return state.SkipWithError("no PulseAudio");
  auto backend = make_pulse_audio_backend();
  const double seconds = 10;
  for (auto _ : state) {
    const auto dir = std::filesystem::temp_directory_path() / "vantelor-bench-cpu";
    std::filesystem::create_directories(dir);
    // Played by another process, so only our own threads count.
    std::thread player([&] {
      const std::string cmd = "sox -q -n -t raw -r 48000 -c 2 -e signed -b 16 - synth " + std::to_string(seconds + 1) +
                              " sine 440 vol 0.3 | pacat --raw --format=s16le --rate=48000 --channels=2";
      if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "playing the tone failed\n");
    });
    std::this_thread::sleep_for(300ms);
    const double cpu0 = cpu_seconds();
    CaptureLevelMeters meters(backend, [](const std::string&, const nlohmann::ordered_json&) {});
    meters.start_system_audio_level_thread();
    SystemAudioFileRecorder rec(backend, dir);
    rec.prepare();
    rec.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    meters.stop();
    rec.stop();
    const double cpu = cpu_seconds() - cpu0;
    player.join();
    state.counters["cpu_s_per_min"] = cpu / seconds * 60;
    state.counters["cpu_percent_of_core"] = cpu / seconds * 100;
    std::filesystem::remove_all(dir);
  }
}
BENCHMARK(BM_AudioCaptureCpuPerMinute)->Iterations(1)->Unit(benchmark::kSecond);

// From handing a tone to the sink to its first sample in "audio.wav", the tone played
// the argument's milliseconds after the start. An idle null sink renders ahead in
// blocks of about 2 s and plays a new stream only when its block runs out, so an early
// tone measures the sink; a tone after that block measures the capture road.
void BM_AudioToneLatency(benchmark::State& state) {
  if (!std::getenv("PULSE_SERVER")) return state.SkipWithError("no PulseAudio");
  auto backend = make_pulse_audio_backend();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto dir = std::filesystem::temp_directory_path() / "vantelor-bench-latency";
    std::filesystem::create_directories(dir);
    SystemAudioFileRecorder rec(backend, dir);
    rec.prepare();
    const auto started = *rec.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    SteadyTime played;
    {
      Player p;
      played = std::chrono::steady_clock::now();
      p.play(tone(0.3, 1000, 0.5));
    }
    std::this_thread::sleep_for(200ms);
    rec.stop();
    std::ifstream in(dir / "audio.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t first = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 4) {
      const auto v = std::int16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8));
      if (std::abs(v) > 1000) {
        first = (i - 44) / 4;
        break;
      }
    }
    if (!first) {
      state.SkipWithError("the tone is not in the file");
      break;
    }
    const auto sample_time = started + std::chrono::duration<double>(double(first) / 48000);
    ms.push_back(std::chrono::duration<double, std::milli>(sample_time - played).count());
    std::filesystem::remove_all(dir);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["latency_ms_median"] = ms[ms.size() / 2];
  state.counters["latency_ms_max"] = ms.back();
}
BENCHMARK(BM_AudioToneLatency)->Arg(300)->Arg(2500)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantelor
