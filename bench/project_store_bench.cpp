// The project store on a record of close to 10 MiB, beside nlohmann's own parse
// and dump of the same text. The save is measured the way the command runs it (the
// body parsed as the server does, the record read from the value, the pretty text
// written through the temporary file with its fsync) and as the JSON work alone.
#include "project/project_data.h"
#include "project/project_store.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace vantelor;

namespace {

const char* kRecord =
    R"({"version":"1","recording_id":"cap","created_at":"2026-12-16T08:00:00+00:00","updated_at":"",)"
    R"("zoom_regions":[],"speed_regions":[],"trim_regions":[],"quick_trim_start":0.5,"quick_trim_end":1.25,)"
    R"("background":{"type":"wallpaper","blur_amount":0,"wallpaper_id":"macos","gradient_index":0,"solid_color":""},)"
    R"("padding":8,"border_radius":12,"cursor":{"show":true,"size":64,"preset_id":"default"},)"
    R"("motion_blur":{"enabled":false,"strength":0.5,"samples":8,"shutterAngle":180}})";

struct Fixture {
  fs::path root;
  std::string body;       // the save command's body, compact
  std::string file_text;  // the stored "project.json"
};

// An editor document in "v2" of mixed numbers, strings and nesting, grown until the
// stored pretty text is just under the store's limit.
const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture out;
    out.root = fs::temp_directory_path() / "vantelor-project-bench";
    fs::remove_all(out.root);
    fs::create_directories(out.root / "cap");
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(kRecord);
    nlohmann::ordered_json clips = nlohmann::ordered_json::array();
    auto clip = [](int i) {
      nlohmann::ordered_json points = nlohmann::ordered_json::array();
      for (int p = 0; p < 8; ++p) points.push_back({i * 0.125 + p, (i % 97) * 1.5 - p, p});
      return nlohmann::ordered_json{{"start", i * 0.04},       {"end", i * 0.04 + 0.5}, {"label", "clip " + std::to_string(i)},
                                    {"layer", i % 4},          {"muted", i % 3 == 0},    {"points", points},
                                    {"style", {{"color", "#33aaff"}, {"scale", 1.0 + (i % 10) / 10.0}}}};
    };
    // Measure the pretty size of a sample and scale up to just under the limit.
    for (int i = 0; i < 100; ++i) clips.push_back(clip(i));
    record["v2"] = {{"clips", clips}};
    auto sample = project_from_json_value(record);
    const std::size_t per_clip = write_project_json_pretty(*sample).size() / 100;
    const int count = static_cast<int>(kProjectFileLimit * 0.95 / per_clip);
    for (int i = 100; i < count; ++i) clips.push_back(clip(i));
    record["v2"] = {{"clips", clips}};
    out.body = nlohmann::ordered_json{{"recordingId", "cap"}, {"projectData", record}}.dump();
    out.file_text = write_project_json_pretty(*project_from_json_value(record));
    std::ofstream(out.root / "cap" / "project.json", std::ios::binary) << out.file_text;
    return out;
  }();
  return f;
}

void set_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_SaveProjectCommand(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    const auto body = nlohmann::ordered_json::parse(f.body);
    auto project = project_from_json_value(body["projectData"]);
    auto saved = save_project(f.root, "cap", std::move(*project), system_wall_clock());
    if (!saved) state.SkipWithError(saved.error().c_str());
  }
  set_bytes(state, f.file_text.size());
}

void BM_SaveProjectJsonOnly(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    const auto body = nlohmann::ordered_json::parse(f.body);
    auto project = project_from_json_value(body["projectData"]);
    benchmark::DoNotOptimize(write_project_json_pretty(*project));
  }
  set_bytes(state, f.file_text.size());
}

void BM_NlohmannParseDumpPretty(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(f.body)["projectData"].dump(2));
  set_bytes(state, f.file_text.size());
}

void BM_LoadProjectCommand(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto loaded = load_project(f.root, "cap");
    if (!loaded) state.SkipWithError(loaded.error().c_str());
    benchmark::DoNotOptimize(loaded);
  }
  set_bytes(state, f.file_text.size());
}

void BM_LoadProjectJsonOnly(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(write_project_json_compact(*parse_project_json(f.file_text)));
  set_bytes(state, f.file_text.size());
}

void BM_NlohmannParseDumpCompact(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(f.file_text).dump());
  set_bytes(state, f.file_text.size());
}

}  // namespace

BENCHMARK(BM_SaveProjectCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveProjectJsonOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NlohmannParseDumpPretty)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadProjectCommand)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadProjectJsonOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NlohmannParseDumpCompact)->Unit(benchmark::kMillisecond)->MinTime(2.0);
