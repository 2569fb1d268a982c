// The captions' audio preparation: the windowed-sinc converter alone on a minute
// of 48 kHz audio, and (with VANTELOR_BENCH_WAV) a whole WAV file read, mixed
// down and converted, as transcribe_audio does before the engine starts.
#include "captions/audio_preparation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace vantelor {
namespace {

void BM_SincResampleMinute48k(benchmark::State& state) {
  std::vector<float> in(48000 * 60);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000 * i / 48000.0));
  for (auto _ : state) benchmark::DoNotOptimize(resample_to_16k(in, 48000));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}
BENCHMARK(BM_SincResampleMinute48k)->Unit(benchmark::kMillisecond);

void BM_PrepareWavFile(benchmark::State& state) {
  const char* path = std::getenv("VANTELOR_BENCH_WAV");
  if (!path) {
    state.SkipWithError("VANTELOR_BENCH_WAV is not set");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    auto out = load_wav_mono_16k(path);
    if (!out) {
      state.SkipWithError(out.error().c_str());
      return;
    }
    n = out->size();
  }
  state.counters["output_samples"] = static_cast<double>(n);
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
