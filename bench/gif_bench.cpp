// GIF conversion against FFmpeg's own two-pass palette in one process, on the same
// input, and the worker scaling of the parallel form. Run by hand:
//   build/vantelor_bench --benchmark_filter=Gif
// Clips are made once under the temporary folder (10 s 720p15, 60 s 1080p15).
#include "export/gif/gif_conversion.h"
#include "process/child_process.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

fs::path bench_dir() {
  const fs::path dir = fs::temp_directory_path() / "vantelor-gif-bench";
  fs::create_directories(dir / "Recordings" / "capture");
  return dir;
}

ProbeResult ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-hide_banner", "-loglevel", "error"});
  return run_probe("ffmpeg", args, probe_options(std::chrono::minutes(30)));
}

// index 0: 10 s 720p15; 1: 60 s 1080p15.
fs::path clip(int which) {
  const char* size = which == 0 ? "1280x720" : "1920x1080";
  const int seconds = which == 0 ? 10 : 60;
  const fs::path path = bench_dir() / (std::string("clip_") + size + ".mp4");
  if (!fs::exists(path)) {
    ffmpeg({"-f", "lavfi", "-i", std::string("testsrc2=size=") + size + ":rate=15", "-t", std::to_string(seconds),
            "-c:v", "libx264", "-pix_fmt", "yuv420p", "-y", path.string()});
  }
  return path;
}

std::uint32_t frames_of(int which) { return which == 0 ? 150 : 900; }

std::vector<std::string> frame_md5s(const fs::path& media) {
  const ProbeResult r = ffmpeg({"-i", media.string(), "-map", "0:v", "-f", "framemd5", "-"});
  std::vector<std::string> sums;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') sums.push_back(line.substr(line.rfind(',') + 1));
  }
  return sums;
}

// FFmpeg alone: palettegen, then paletteuse over the whole clip.
void BM_GifFfmpegTwoPass(benchmark::State& state) {
  const fs::path input = clip(static_cast<int>(state.range(0)));
  const fs::path palette = bench_dir() / "palette.png";
  const fs::path out = bench_dir() / ("reference_" + std::to_string(state.range(0)) + ".gif");
  for (auto _ : state) {
    ffmpeg({"-i", input.string(), "-vf", "palettegen=stats_mode=diff", "-y", palette.string()});
    ffmpeg({"-i", input.string(), "-i", palette.string(), "-lavfi",
            "[0:v][1:v]paletteuse=dither=sierra2_4a:diff_mode=rectangle", "-loop", "0", "-y", out.string()});
  }
}
BENCHMARK(BM_GifFfmpegTwoPass)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// convert_to_gif with P logical processors (1: the one-pass form).
void BM_GifConvert(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const fs::path input = clip(which);
  const fs::path out = bench_dir() / ("converted_" + std::to_string(which) + ".gif");
  GifEnvironment env;
  env.processors = static_cast<unsigned>(state.range(1));
  const GifRequest request{input.string(), out.string(), frames_of(which), which == 0 ? 10.0 : 60.0, false, "bench",
                           bench_dir() / "Recordings"};
  for (auto _ : state) {
    const auto result = convert_to_gif(request, env);
    if (!result) state.SkipWithError(result.error().c_str());
  }
  const fs::path reference = bench_dir() / ("reference_" + std::to_string(which) + ".gif");
  if (fs::exists(reference)) {
    const auto a = frame_md5s(out), b = frame_md5s(reference);
    std::size_t differ = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; a.size() == b.size() && i < a.size(); ++i) differ += a[i] != b[i];
    state.counters["frames"] = static_cast<double>(a.size());
    state.counters["frames_differing"] = static_cast<double>(differ);
  }
}
BENCHMARK(BM_GifConvert)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 6}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace vantelor
