// The captions' audio preparation: the converter alone on a minute of 48 kHz audio
// (libsoxr under the captions' chunk rules, and the 256-tap windowed sinc it replaced
// beside it, for reference), and (with VANTELOR_BENCH_WAV) a whole WAV file read, mixed down
// and converted, as transcribe_audio does before the engine starts, with the peak
// resident memory that takes.
#include "support/sinc_resampler.h"
#include "captions/audio_preparation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>

namespace vantelor {
namespace {

std::vector<float> minute_of_tone() {
  std::vector<float> in(48000 * 60);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0));
  return in;
}

void BM_SincResampleMinute48k(benchmark::State& state) {
  const auto in = minute_of_tone();
  for (auto _ : state) benchmark::DoNotOptimize(resample_to_16k(in, 48000));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_SincResampleMinute48k)->Unit(benchmark::kMillisecond);

// The 256-tap converter, as the captions used it before: the reference.
void BM_PartConverterMinute48k(benchmark::State& state) {
  const auto in = minute_of_tone();
  for (auto _ : state) {
    auto converter = SincResampler::create(1.0 / 3.0);
    std::vector<float> out;
    for (std::size_t at = 0; at + kResampleChunk <= in.size(); at += kResampleChunk) {
      converter->process(in.data() + at, kResampleChunk, out);
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_PartConverterMinute48k)->Unit(benchmark::kMillisecond);

long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return 0;
}

void BM_PrepareWavFile(benchmark::State& state) {
  const char* path = std::getenv("VANTELOR_BENCH_WAV");
  if (!path) {
    state.SkipWithError("VANTELOR_BENCH_WAV is not set");
    return;
  }
  std::size_t n = 0;
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak from here on
  const long before = status_kib("VmRSS:");
  for (auto _ : state) {
    auto out = load_wav_mono_16k(path);
    if (!out) {
      state.SkipWithError(out.error().c_str());
      return;
    }
    n = out->size();
  }
  state.counters["output_samples"] = static_cast<double>(n);
  state.counters["output_MiB"] = static_cast<double>(n * sizeof(float)) / (1 << 20);
  state.counters["peak_extra_MiB"] = static_cast<double>(status_kib("VmHWM:") - before) / 1024;
  // The converted samples as raw 32-bit floats, for a look at their spectrum.
  if (const char* out = std::getenv("VANTELOR_BENCH_OUT")) {
    auto again = load_wav_mono_16k(path);
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(again->data()),
                                               static_cast<std::streamsize>(again->size() * sizeof(float)));
  }
}
BENCHMARK(BM_PrepareWavFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vantelor
