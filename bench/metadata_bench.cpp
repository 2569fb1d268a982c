// "metadata.msgpack" of a one-hour capture (216,000 cursor changes, one per
// 16.7 ms sample) encoded and decoded: time, and the peak resident memory of the
// step; and the trackers' CPU per hour of sampling, from a short run.
#include "metadata/metadata_file.h"
#include "platform/input/cursor_shape.h"
#include "platform/input/input_backend.h"
#include "input/cursor_tracker.h"
#include "input/keyboard_tracker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace vantelor {
namespace {

constexpr std::size_t kHourOfChanges = 216'000;

RecordingMetadataV2 hour_of_metadata() {
  RecordingMetadataV2 v;
  v.recording = {1920, 1080, 1920, 1080, 0, 0, 60, 3600.0, "2024-05-01T09:30:12.123+00:00", "v2", "monitor"};
  v.cursor.type_map = {kCursorShapeNames.begin(), kCursorShapeNames.end()};
  v.cursor.changes.reserve(kHourOfChanges);
  for (std::size_t k = 0; k < kHourOfChanges; ++k) {
    CursorChange c{static_cast<double>(k) / 60.0, {}, {}, {}, {}};
    c.x = static_cast<std::int32_t>(k % 1920);
    c.y = static_cast<std::int32_t>((k / 7) % 1080);
    if (k % 50 == 0) c.button_pressed = (k / 50) % 2 == 0;
    if (k % 500 == 0) c.cursor_type = k % 13;
    v.cursor.changes.push_back(c);
  }
  KeyboardData keys;
  for (int k = 0; k < 2000; ++k) keys.events.push_back({k * 1.8, "C", KeyEventType::Down, KeyModifiers{false, true, false, false}});
  v.keyboard = keys;
  return v;
}

// Peak resident set size since the last reset, in KiB.
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}
long current_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}
void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_EncodeHour(benchmark::State& state) {
  const RecordingMetadataV2 v = hour_of_metadata();
  std::size_t bytes = 0;
  reset_peak_rss();
  const long before = current_rss_kib();
  for (auto _ : state) {
    auto out = encode_metadata_v2(v);
    bytes = out->size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["peak_extra_MiB"] = static_cast<double>(peak_rss_kib() - before) / 1024;
}
BENCHMARK(BM_EncodeHour)->Unit(benchmark::kMillisecond);

void BM_DecodeHour(benchmark::State& state) {
  const std::string bytes = *encode_metadata_v2(hour_of_metadata());
  reset_peak_rss();
  const long before = current_rss_kib();
  std::size_t value_bytes = 0;
  for (auto _ : state) {
    auto v = decode_metadata_v2(bytes);
    const auto& changes = std::get<RecordingMetadataV2>(v).cursor.changes;
    value_bytes = changes.capacity() * sizeof(CursorChange);
    benchmark::DoNotOptimize(v);
  }
  // RSS reuses what the fixture freed, so the value's own size is reported too.
  state.counters["peak_extra_MiB"] = static_cast<double>(peak_rss_kib() - before) / 1024;
  state.counters["value_MiB"] = static_cast<double>(value_bytes) / (1 << 20);
}
BENCHMARK(BM_DecodeHour)->Unit(benchmark::kMillisecond);

// A header announcing 2^32 - 1 changes followed by nothing: rejected at once.
void BM_DecodeHostileHeader(benchmark::State& state) {
  std::string bytes = (*encode_metadata_v2(hour_of_metadata())).substr(0, 400);
  const std::size_t at = bytes.find("changes") + 7;
  bytes = bytes.substr(0, at) + "\xdd\xff\xff\xff\xff";
  for (auto _ : state) benchmark::DoNotOptimize(decode_metadata_v2(bytes));
}
BENCHMARK(BM_DecodeHostileHeader);

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Both trackers for a few seconds on the platform's backend (X11 with DISPLAY);
// reports CPU seconds per hour of sampling.
void BM_TrackersCpuPerHour(benchmark::State& state) {
  const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  auto input = x11 ? make_x11_input_backend() : make_synthetic_input_backend();
  constexpr double kSeconds = 3.0;
  double per_hour = 0;
  for (auto _ : state) {
    CursorTracker cursor(*input, 1920, 1080, 0, 0);
    KeyboardTracker keyboard(*input);
    const double cpu0 = cpu_seconds();
    (void)cursor.start();
    (void)keyboard.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    cursor.stop();
    keyboard.stop();
    per_hour = (cpu_seconds() - cpu0) * (3600.0 / kSeconds);
  }
  state.counters["cpu_s_per_hour"] = per_hour;
  state.counters["x11"] = x11 ? 1 : 0;
}
BENCHMARK(BM_TrackersCpuPerHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vantelor
