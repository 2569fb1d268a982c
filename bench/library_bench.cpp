// The library's read side and its FFmpeg work, each beside the nearest plain tool.
#include "library/ffmpeg_duration.h"
#include "library/recording_list.h"
#include "process/child_process.h"
#include "session/thumbnail.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vantelor;

namespace {

fs::path bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "vantelor-library-bench";
    fs::remove_all(d);
    fs::create_directories(d);
    const std::string clip = (d / "clip.mp4").string();
    std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=30 -t 3 -c:v libx264 -pix_fmt yuv420p '" +
                 clip + "'").c_str());
    return d;
  }();
  return dir;
}

fs::path thousand_captures() {
  const fs::path root = bench_dir() / "root";
  if (fs::exists(root)) return root;
  for (int i = 0; i < 1000; ++i) {
    const fs::path folder = root / ("capture_" + std::to_string(i));
    fs::create_directories(folder);
    std::ofstream(folder / "recording.mp4") << std::string(64, 'v') << "\0\0\0\x08moov";
    std::ofstream(folder / "metadata.msgpack") << "m";
    std::ofstream(folder / "thumbnail.jpg") << "t";
  }
  return root;
}

void BM_ListRecordings1000(benchmark::State& state) {
  const fs::path root = thousand_captures();
  for (auto _ : state) benchmark::DoNotOptimize(list_recordings(root, std::nullopt));
}
BENCHMARK(BM_ListRecordings1000)->Unit(benchmark::kMillisecond);

void BM_FindPrintf1000(benchmark::State& state) {
  const fs::path root = thousand_captures();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_probe("find", {root.string(), "-maxdepth", "2", "-printf", "%p %s %B@\n"}));
  }
}
BENCHMARK(BM_FindPrintf1000)->Unit(benchmark::kMillisecond);

void BM_DurationReader(benchmark::State& state) {
  const fs::path clip = bench_dir() / "clip.mp4";
  for (auto _ : state) benchmark::DoNotOptimize(read_ffmpeg_duration(clip, "ffmpeg"));
}
BENCHMARK(BM_DurationReader)->Unit(benchmark::kMillisecond);

void BM_FfprobeDuration(benchmark::State& state) {
  const fs::path clip = bench_dir() / "clip.mp4";
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_probe("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                                   "default=noprint_wrappers=1:nokey=1", clip.string()}));
  }
}
BENCHMARK(BM_FfprobeDuration)->Unit(benchmark::kMillisecond);

// 50 thumbnails with `jobs` at a time (1: one after another, as a plain loop would).
void BM_ThumbnailBatch50(benchmark::State& state) {
  const fs::path clip = bench_dir() / "clip.mp4";
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const fs::path batch = bench_dir() / "batch";
    fs::remove_all(batch);
    for (int i = 0; i < 50; ++i) fs::create_directories(batch / std::to_string(i));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w) {
      workers.emplace_back([&] {
        for (int i; (i = next++) < 50;) {
          const fs::path folder = batch / std::to_string(i);
          benchmark::DoNotOptimize(grab_thumbnail_frame(clip, folder / "thumbnail.jpg", "/usr/bin/ffmpeg"));
        }
      });
    }
    for (auto& w : workers) w.join();
  }
}
BENCHMARK(BM_ThumbnailBatch50)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
