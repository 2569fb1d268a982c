// vantelor --record-test SECONDS OUTDIR --monitor N | --window ID | --area X,Y,W,H [--fps N]
// Records the screen alone, without windows: OUTDIR/recording.mp4 and
// OUTDIR/track_sync.json, then prints how the recording ended.
#include "recorder/simple_recorder.h"
#include "platform/platform.h"
#include "base/logger.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace vantelor {
namespace {

template <class T>
bool parse_number(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

int usage() {
  std::fprintf(stderr,
               "usage: vantelor --record-test SECONDS OUTDIR --monitor N | --window ID | --area X,Y,W,H [--fps N]\n");
  return 2;
}

}  // namespace

int run_record_test(int argc, char** argv) {
  if (argc < 4) return usage();
  double seconds = 0;
  if (!parse_number(std::string_view(argv[0]), seconds) || seconds <= 0) return usage();
  const std::filesystem::path out_dir = argv[1];
  if (!logger_installed()) init_logger();

  const Outcome<PlatformChoice> backends = choose_platform();
  if (!backends) {
    std::fprintf(stderr, "%s\n", backends.error().c_str());
    return 2;
  }
  Platform platform = make_platform(*backends);
  const auto monitors = platform.system->enumerate_monitors();
  std::optional<CaptureTarget> target;
  std::uint32_t fps = 30;
  for (int i = 2; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string_view value = argv[++i];
    if (flag == "--fps") {
      if (!parse_number(value, fps)) return usage();
    } else if (flag == "--monitor") {
      std::size_t index = 0;
      if (!parse_number(value, index) || index >= monitors.size()) {
        std::fprintf(stderr, "no monitor %.*s (%zu listed)\n", int(value.size()), value.data(), monitors.size());
        return 2;
      }
      target = MonitorTarget{monitor_item(monitors[index])};
    } else if (flag == "--window") {
      std::int64_t id = 0;
      if (!parse_number(value, id)) return usage();
      target = WindowByHwndTarget{id};
    } else if (flag == "--area") {
      std::int32_t v[4] = {};
      std::string_view rest = value;
      for (int k = 0; k < 4; ++k) {
        const auto comma = rest.find(',');
        if (!parse_number(rest.substr(0, comma), v[k])) return usage();
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      if (v[2] < 0 || v[3] < 0) return usage();
      // The monitor that holds the area's centre, as the recording session resolves it.
      const auto monitor = find_monitor_at_point(monitors, std::int64_t{v[0]} + v[2] / 2, std::int64_t{v[1]} + v[3] / 2);
      if (!monitor) {
        std::fprintf(stderr, "No monitor contains the selected area\n");
        return 2;
      }
      target = AreaTarget{monitor_item(*monitor), v[0], v[1], std::uint32_t(v[2]), std::uint32_t(v[3])};
    } else {
      return usage();
    }
  }
  if (!target) return usage();

  if (auto valid = validate_capture_request(fps, *target); !valid) {
    std::fprintf(stderr, "%s\n", valid.error().c_str());
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  auto sync = std::make_shared<SharedTrackSync>();
  const auto sync_reference = std::chrono::steady_clock::now();
  RecorderSettings settings;
  settings.capture = platform.capture.get();
  auto created = SimpleRecorder::create(out_dir / "recording.mp4", fps, std::nullopt, std::nullopt, *target, sync,
                                        sync_reference, settings);
  if (!created) {
    std::fprintf(stderr, "Failed to create recorder: %s\n", created.error().c_str());
    return 1;
  }
  std::unique_ptr<SimpleRecorder> recorder = std::move(*created);
  if (auto started = recorder->start(*target); !started) {
    std::fprintf(stderr, "Failed to start capture: %s\n", started.error().c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto stop_asked = std::chrono::steady_clock::now();
  recorder->stop();
  const Status finalized = recorder->finalize();
  const auto stop_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stop_asked).count();
  // The capture's own length runs from frame 0's time to the stop, which is the
  // sleep plus whatever of the start came after frame 0.
  const auto start = recorder->recording_start().value_or(stop_asked);
  const auto capture_ms = std::chrono::duration_cast<std::chrono::milliseconds>(stop_asked - start).count();
  {
    std::lock_guard lock(sync->mutex);
    if (auto written = write_track_sync_file(out_dir / "track_sync.json", sync->value); !written) {
      std::fprintf(stderr, "%s\n", written.error().c_str());
    }
  }
  std::printf("frames_written=%llu size=%ux%u fps=%u stop_ms=%lld capture_ms=%lld\n",
              static_cast<unsigned long long>(recorder->frames_written()), recorder->width(), recorder->height(),
              recorder->fps(), static_cast<long long>(stop_ms), static_cast<long long>(capture_ms));
  if (!finalized) {
    std::fprintf(stderr, "Recording failed: %s\n", finalized.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace vantelor
