// vantelor --track-input SECONDS OUTDIR: samples the cursor and the keyboard for
// SECONDS and writes OUTDIR/metadata.msgpack, as a capture's end would.
#include "metadata/metadata_file.h"
#include "platform/platform.h"
#include "input/cursor_tracker.h"
#include "input/keyboard_tracker.h"
#include "base/logger.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <thread>

namespace vantelor {

int run_track_input(int argc, char** argv) {
  double seconds = 0;
  if (argc != 2 || std::from_chars(argv[0], argv[0] + std::string_view(argv[0]).size(), seconds).ec != std::errc{} ||
      !(seconds >= 0)) {
    std::fprintf(stderr, "usage: vantelor --track-input SECONDS OUTDIR\n");
    return 2;
  }
  if (!logger_installed()) init_logger();
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  const Outcome<PlatformChoice> backends = choose_platform();
  if (!backends) {
    std::fprintf(stderr, "%s\n", backends.error().c_str());
    return 2;
  }
  Platform platform = make_platform(*backends);
  const auto monitors = platform.system->enumerate_monitors();
  std::uint32_t width = 1920, height = 1080;
  std::int32_t ox = 0, oy = 0;
  if (!monitors.empty()) {
    width = monitors.front().width;
    height = monitors.front().height;
    ox = monitors.front().x;
    oy = monitors.front().y;
  }
  CursorTracker cursor(*platform.input, width, height, ox, oy, 1.0, 60);
  cursor.set_capture_mode("monitor");
  KeyboardTracker keyboard(*platform.input);
  if (auto started = cursor.start(); !started) {
    std::fprintf(stderr, "Failed to start cursor tracking: %s\n", started.error().c_str());
    return 1;
  }
  if (auto started = keyboard.start(); !started) {
    std::fprintf(stderr, "Failed to start keyboard tracking: %s\n", started.error().c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  cursor.stop();
  RecordingMetadataV2 metadata = cursor.build_metadata_v2();
  const std::vector<KeyboardEvent> events = keyboard.stop();
  if (!events.empty()) metadata.keyboard = KeyboardData{events};
  if (auto written = write_metadata_file(out, metadata); !written) {
    std::fprintf(stderr, "%s\n", written.error().c_str());
    return 1;
  }
  std::printf("%s: %zu cursor changes, %zu key events\n", (out / kMetadataFileName).c_str(),
              metadata.cursor.changes.size(), events.size());
  return 0;
}

}  // namespace vantelor
