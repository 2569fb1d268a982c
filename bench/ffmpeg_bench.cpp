// What FFmpeg probing costs at capture start: the encoder choice runs before every
// capture (five probes on a machine without hardware encoders), the version probe
// before every export. Run: ./build/vantelor_bench --benchmark_filter=Ffmpeg
#include "ffmpeg/encoder_choice.h"
#include "ffmpeg/ffmpeg_path.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FfmpegVersionProbe(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::get_ffmpeg_version("/usr/bin/ffmpeg"));
}
BENCHMARK(BM_FfmpegVersionProbe)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FfmpegEncoderProbeX264(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::check_encoder("/usr/bin/ffmpeg", "libx264"));
}
BENCHMARK(BM_FfmpegEncoderProbeX264)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FfmpegEncoderProbeMissing(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::check_encoder("/usr/bin/ffmpeg", "h264_amf"));
}
BENCHMARK(BM_FfmpegEncoderProbeMissing)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FfmpegEncoderChoice(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::select_recording_encoder("/usr/bin/ffmpeg"));
}
BENCHMARK(BM_FfmpegEncoderChoice)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FfmpegLookup(benchmark::State& state) {
  const vantelor::FfmpegPlaces places = vantelor::default_ffmpeg_places();
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::find_program_path("ffmpeg", places));
}
BENCHMARK(BM_FfmpegLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
