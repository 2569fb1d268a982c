// vantelor --record-audio SECONDS OUTDIR [--mic NAME] [--no-system]
// Records the system audio ("audio.wav") and a microphone ("mic_audio.wav") with
// the screen recorder's handshake: meters first, then prepare both, start both,
// record their start offsets, stop. Prints one JSON summary line.
#include "platform/platform.h"
#include "audio/audio_levels.h"
#include "base/logger.h"
#include "audio/mic_recorder.h"
#include "audio/wasapi_loopback.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vantelor {

int run_record_audio(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vantelor --record-audio SECONDS OUTDIR [--mic NAME] [--no-system]\n");
    return 2;
  }
  const double seconds = std::atof(argv[0]);
  const std::filesystem::path out = argv[1];
  std::optional<std::string> mic;
  bool system = true;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mic" && i + 1 < argc) {
      mic = argv[++i];
    } else if (a == "--no-system") {
      system = false;
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
      return 2;
    }
  }
  init_logger();
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const char* kind = std::getenv("VANTELOR_PLATFORM");
  auto backend = kind && std::string(kind) == "synthetic" ? make_default_synthetic_audio_backend()
                                                          : make_pulse_audio_backend();

  std::mutex counts_mutex;
  std::map<std::string, int> counts;
  CaptureLevelMeters meters(backend, [&](const std::string&, const nlohmann::ordered_json& payload) {
    std::lock_guard lock(counts_mutex);
    ++counts[payload["source"].get<std::string>()];
  });
  const auto sync_reference = std::chrono::steady_clock::now();
  if (mic) meters.start_mic_level_thread(*mic);
  if (system) meters.start_system_audio_level_thread();

  std::optional<SystemAudioFileRecorder> sys_rec;
  std::optional<MicFileRecorder> mic_rec;
  if (system) {
    sys_rec.emplace(backend, out);
    if (auto ready = sys_rec->prepare(); !ready) {
      LOG_WARN("[SYNC] WASAPI initialization timeout or error: {}", ready.error());
    }
  }
  if (mic) {
    mic_rec.emplace(backend, *mic, out);
    mic_rec->prepare();
  }
  nlohmann::ordered_json summary;
  auto offset = [&](const Outcome<SteadyTime>& r, const char* field) {
    if (r) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*r - sync_reference).count();
      LOG_INFO("[SYNC] {} = {} ms", field, ms);
      summary[field] = ms;
    } else {
      LOG_WARN("[SYNC] {} not recorded: {}", field, r.error());
    }
  };
  if (sys_rec) offset(sys_rec->start(), "system_audio_start_offset_ms");
  if (mic_rec) offset(mic_rec->start(), "mic_start_offset_ms");

  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

  meters.stop();
  if (sys_rec) sys_rec->stop();
  if (mic_rec) mic_rec->stop();
  {
    std::lock_guard lock(counts_mutex);
    summary["audio_level_events"] = counts;
  }
  std::printf("%s\n", summary.dump().c_str());
  return 0;
}

}  // namespace vantelor
