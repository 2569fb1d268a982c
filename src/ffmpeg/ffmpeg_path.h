#pragma once
// ffmpeg/: FFmpeg as the core uses it: lookup, download, encoder choice, the
// error-output drain, jobs and audio probes.
// Which FFmpeg (and ffprobe) runs, and whether it works. Every FFmpeg child in the
// system is started from find_ffmpeg_path's answer, through process/child_process.h.
//
// Places, in order: beside the executable; the downloaded copy in the app's local
// data folder (only while it still matches the digest recorded at install); the
// executable's bin/ folder (and, in debug builds only, the development tree);
// finally the bare name, which the PATH resolves when the child starts. A place
// counts only when it holds a regular, executable file.
#include "base/json.h"
#include "ffmpeg/ffmpeg_path.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// The candidate places; tests build their own, the system uses default_ffmpeg_places().
struct FfmpegPlaces {
  std::optional<std::filesystem::path> executable_dir;  // sidecar and bin/
  std::optional<std::filesystem::path> local_data_dir;  // the app's folder; downloaded copy in bin/
  bool development = false;                             // look in the development tree
  std::optional<std::filesystem::path> current_dir;     // development only
  std::optional<std::filesystem::path> project_dir;     // development only (VANTELOR_PROJECT_DIR)
};

// Read afresh on every call: a copy installed or removed meanwhile is seen.
FfmpegPlaces default_ffmpeg_places();

std::filesystem::path find_ffmpeg_path();
// `program` is "ffmpeg" or "ffprobe".
std::filesystem::path find_program_path(std::string_view program, const FfmpegPlaces& places);

// The downloaded copy's folder and program: <local data>/bin/ffmpeg.
std::filesystem::path downloaded_bin_dir(const std::filesystem::path& local_data_dir);
std::filesystem::path downloaded_ffmpeg_path(const std::filesystem::path& local_data_dir);
// The digest recorded beside the downloaded program at install.
std::filesystem::path installed_digest_path(const std::filesystem::path& program);

// The first line FFmpeg prints for "-version" ("unknown" when it prints nothing).
Outcome<std::string> get_ffmpeg_version();
Outcome<std::string> get_ffmpeg_version(const std::filesystem::path& ffmpeg,
                                        std::chrono::milliseconds limit = kProbeLimit);

// The body of the check_ffmpeg command (and of the export's pre-flight check).
Outcome<std::string> check_ffmpeg(std::chrono::milliseconds limit = kProbeLimit);

struct FfmpegStatus {
  bool installed = false;
  std::optional<std::string> version;  // absent exactly when not installed
  std::string path;
};
template <>
struct RecordTraits<FfmpegStatus> {
  static constexpr const char* name = "FfmpegStatus";
  template <class F>
  static void fields(F&& f) {
    f("installed", &FfmpegStatus::installed);
    f("version", &FfmpegStatus::version);
    f("path", &FfmpegStatus::path);
  }
};

FfmpegStatus get_ffmpeg_info(std::chrono::milliseconds limit = kProbeLimit);

}  // namespace vantelor
