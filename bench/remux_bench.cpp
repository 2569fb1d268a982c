// The second pass on a long capture: mux_audio_with_edits against the same FFmpeg
// argument list run directly, and the voices' lengths from their WAV headers against
// FFmpeg reading each file through. Run by hand:
//   build/vantelor_bench --benchmark_filter=Remux
// REMUX_MINUTES sets the capture's length (10 by default).
#include "export/audio_duration.h"
#include "ffmpeg/duration_line.h"
#include "export/remux/mux_audio_with_edits.h"
#include "export/remux/two_pass_builders.h"
#include "process/child_process.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

int minutes() {
  const char* text = std::getenv("REMUX_MINUTES");
  return text ? std::max(1, std::atoi(text)) : 10;
}

ProbeResult ffmpeg(std::vector<std::string> args) {
  args.insert(args.begin(), {"-hide_banner", "-loglevel", "error"});
  return run_probe("ffmpeg", args, probe_options(std::chrono::minutes(60)));
}

struct Capture {
  fs::path root, folder, system, mic, music, rendered, output;
  double seconds;
};

const Capture& capture() {
  static const Capture c = [] {
    Capture c;
    c.seconds = minutes() * 60.0;
    c.root = fs::temp_directory_path() / "vantelor-remux-bench" / "Recordings";
    c.folder = c.root / ("capture-" + std::to_string(minutes()));
    fs::create_directories(c.folder);
    c.system = c.folder / "audio.wav";
    c.mic = c.folder / "mic_audio.wav";
    c.music = c.folder / "music.wav";
    c.rendered = c.folder / "rendered_master.mp4";
    c.output = c.root / "out.mp4";  // outputs stay inside the recordings root
    const std::string t = std::to_string(c.seconds);
    if (!fs::exists(c.system)) {
      ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=" + t, "-ac", "2", "-ar", "48000", "-y", c.system.string()});
      ffmpeg({"-f", "lavfi", "-i", "sine=frequency=880:duration=" + t, "-ac", "2", "-ar", "48000", "-y", c.mic.string()});
      ffmpeg({"-f", "lavfi", "-i", "sine=frequency=220:duration=30", "-ac", "2", "-ar", "48000", "-y", c.music.string()});
      ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-t", t, "-c:v", "libx264", "-preset",
              "ultrafast", "-pix_fmt", "yuv420p", "-y", c.rendered.string()});
    }
    return c;
  }();
  return c;
}

AudioEditOptions options(const Capture& c) {
  AudioEditOptions o;
  o.original_duration = c.seconds;
  o.mic_audio_path = c.mic.string();
  o.background_music = BackgroundMusicConfig{true, c.music.string(), 0.3, 3};
  o.trim_regions = {{"t", 60, 90}};
  return o;
}

void BM_RemuxCommand(benchmark::State& state) {
  const Capture& c = capture();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path rendered = c.folder / "rendered.mp4";
    fs::copy_file(c.rendered, rendered, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    const auto result = mux_audio_with_edits(
        {c.system.string(), rendered.string(), c.output.string(), options(c), FileAccess{c.root, c.root, nullptr, {}}});
    if (!result) state.SkipWithError(result.error().c_str());
  }
}
BENCHMARK(BM_RemuxCommand)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RemuxFfmpegDirect(benchmark::State& state) {
  const Capture& c = capture();
  const AudioEditOptions o = options(c);
  const auto args = build_dual_audio_args("file:" + c.rendered.string(), {"file:" + c.system.string(), false, c.seconds},
                                          {"file:" + c.mic.string(), true, c.seconds}, c.output.string(), o,
                                          {"file:" + c.music.string(), std::nullopt});
  for (auto _ : state) {
    const ProbeResult r = run_probe("ffmpeg", args, probe_options(std::chrono::minutes(60)));
    if (!r.exit.success()) state.SkipWithError("FFmpeg failed");
  }
}
BENCHMARK(BM_RemuxFfmpegDirect)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RemuxHeaderDurations(benchmark::State& state) {
  const Capture& c = capture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_audio_duration(c.system));
    benchmark::DoNotOptimize(get_audio_duration(c.mic));
  }
}
BENCHMARK(BM_RemuxHeaderDurations)->Unit(benchmark::kMicrosecond);

void BM_RemuxFullDecodeDurations(benchmark::State& state) {
  const Capture& c = capture();
  for (auto _ : state) {
    for (const fs::path& p : {c.system, c.mic}) {
      const ProbeResult r = run_probe("ffmpeg", {"-i", p.string(), "-f", "null", "-"}, probe_options(std::chrono::minutes(10)));
      benchmark::DoNotOptimize(duration_in_ffmpeg_output(r.err));
    }
  }
}
BENCHMARK(BM_RemuxFullDecodeDurations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vantelor
