// The editor's data commands on one hour of cursor samples (216,000, one per
// 16.7 ms): analyze_cursor's work (load and analyse) against decoding the same
// "metadata.msgpack" alone, and load_cursor_data's reply (encode time and size)
// against the same decode. Budgets: the analysis within 150 ms, the reply within
// 250 ms. Then the analysis over 15 minutes to two hours, and the engine over
// samples that all share one time (a damaged file), to show both grow linearly.
// bench/cursor_data_bench.py measures the same commands through the real core.
#include "autozoom/zoom_regions.h"
#include "metadata/cursor_data_loader.h"
#include "metadata/metadata_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace vantelor {
namespace {

constexpr std::size_t kHourOfSamples = 216'000;

// A working session: every few seconds a fast move to a new place, a stop, a
// rest, often a click, small drifts in between. Deterministic.
std::vector<CursorSnapshot> work(std::size_t samples) {
  std::vector<CursorSnapshot> out;
  out.reserve(samples);
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int x = 960, y = 540;
  std::size_t k = 0;
  while (k < samples) {
    const int tx = 100 + static_cast<int>(next(1720)), ty = 100 + static_cast<int>(next(880));
    const int move = 12 + static_cast<int>(next(12));
    const int rest = 60 + static_cast<int>(next(300));
    const bool click = next(3) != 0;
    for (int i = 1; i <= move + rest && k < samples; ++i, ++k) {
      if (i <= move) {
        x += (tx - x) / (move - i + 1);
        y += (ty - y) / (move - i + 1);
      } else if (next(20) == 0) {
        x += static_cast<int>(next(5)) - 2;
      }
      const bool pressed = click && i > move + 30 && i <= move + 36;
      out.push_back({static_cast<double>(k) / 60.0, x, y, pressed, CursorShape::Arrow});
    }
  }
  return out;
}

std::vector<CursorSnapshot> hour_of_work() { return work(kHourOfSamples); }

class HourFolder {
 public:
  explicit HourFolder(std::size_t count = kHourOfSamples) {
    char tmpl[] = "/tmp/vantelor-autozoom-bench-XXXXXX";
    path_ = mkdtemp(tmpl);
    const auto samples = work(count);
    RecordingMetadataV2 v;
    v.recording = {1920, 1080, 1920, 1080, 0, 0, 60, samples.back().timestamp, {}, "v2", "monitor"};
    v.cursor.type_map = {"arrow"};
    v.cursor.initial = {samples[0].x, samples[0].y, false, 0};
    for (std::size_t i = 1; i < samples.size(); ++i) {
      v.cursor.changes.push_back({samples[i].timestamp, samples[i].x, samples[i].y, samples[i].button_pressed, {}});
    }
    if (write_metadata_file(path_, v)) std::abort();
  }
  ~HourFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const HourFolder& hour_folder() {
  static HourFolder folder;
  return folder;
}

void BM_DecodeHourMetadata(benchmark::State& state) {
  const auto bytes = *read_whole_file(hour_folder().path() / kMetadataFileName);
  for (auto _ : state) {
    auto decoded = decode_metadata_v2(bytes);
    benchmark::DoNotOptimize(decoded);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeHourMetadata)->Unit(benchmark::kMillisecond);

void BM_AnalyzeCursorHour(benchmark::State& state) {
  std::size_t regions = 0;
  for (auto _ : state) {
    auto loaded = load_cursor_snapshots(hour_folder().path());
    const CursorData& data = (*loaded);
    const auto out = generate_zoom_regions(data.snapshots, 1920, 1080);
    regions = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["regions"] = static_cast<double>(regions);
}
BENCHMARK(BM_AnalyzeCursorHour)->Unit(benchmark::kMillisecond);

void BM_ZoomEngineHour(benchmark::State& state) {
  const auto samples = hour_of_work();
  for (auto _ : state) {
    const auto out = generate_zoom_regions(samples, 1920, 1080);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ZoomEngineHour)->Unit(benchmark::kMillisecond);

void BM_LoadCursorDataHour(benchmark::State& state) {
  std::size_t reply = 0;
  for (auto _ : state) {
    auto loaded = load_cursor_snapshots(hour_folder().path());
    const std::string json = cursor_data_to_json((*loaded));
    reply = json.size();
    benchmark::DoNotOptimize(json);
  }
  state.counters["reply_bytes"] = static_cast<double>(reply);
}
BENCHMARK(BM_LoadCursorDataHour)->Unit(benchmark::kMillisecond);

void BM_EncodeCursorReplyHour(benchmark::State& state) {
  auto loaded = load_cursor_snapshots(hour_folder().path());
  const CursorData data = (*loaded);
  for (auto _ : state) {
    const std::string json = cursor_data_to_json(data);
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_EncodeCursorReplyHour)->Unit(benchmark::kMillisecond);

// analyze_cursor's work over captures of 15 minutes to two hours: the time per
// sample stays flat when the work grows linearly.
void BM_AnalyzeCursorMinutes(benchmark::State& state) {
  const std::size_t samples = static_cast<std::size_t>(state.range(0)) * 60 * 60;
  const HourFolder folder(samples);
  for (auto _ : state) {
    auto loaded = load_cursor_snapshots(folder.path());
    const CursorData& data = (*loaded);
    benchmark::DoNotOptimize(generate_zoom_regions(data.snapshots, 1920, 1080));
  }
  state.counters["time_per_sample"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyzeCursorMinutes)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

// The engine over samples that all carry one time, the cursor still, the button
// pressed at every third: a damaged file. The look-back before each press then
// never ends, which a scan from every press made quadratic.
void BM_ZoomEngineOneInstant(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<CursorSnapshot> samples;
  for (std::size_t i = 0; i < n; ++i) samples.push_back({0.0, 500, 500, i % 3 == 0, CursorShape::Arrow});
  samples.push_back({1.0, 500, 500, false, CursorShape::Arrow});
  for (auto _ : state) benchmark::DoNotOptimize(generate_zoom_regions(samples, 1920, 1080));
  state.counters["time_per_sample"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ZoomEngineOneInstant)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantelor
