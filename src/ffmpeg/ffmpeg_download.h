#pragma once
// Fetching a pinned FFmpeg build when none works: a streamed download with a size
// cap and time limits, the archive's SHA-256 checked before anything is extracted,
// the program extracted under a temporary name, probed, and only then renamed into
// the downloaded-copy place that the lookup checks second.
#include "base/emit_event.h"
#include "base/json.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/outcome.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantelor {

// The Windows build the product pins. Its archive holds bin/ffmpeg.exe, so it can't
// serve this platform: here the install is off until both settings name a build.
inline constexpr const char* kPinnedWindowsArchive = "ffmpeg-n7.1.5-12-g1fdbca85aa-win64-lgpl-7.1.zip";

struct FfmpegDownloadSettings {
  std::string url;     // VANTELOR_FFMPEG_URL
  std::string sha256;  // VANTELOR_FFMPEG_SHA256: hex digest of the archive at `url`
  std::uint64_t max_bytes = 512ull << 20;            // VANTELOR_FFMPEG_MAX_BYTES
  std::uint64_t max_program_bytes = 1ull << 30;      // what one extracted program may take
  std::chrono::seconds connect_timeout{30};
  std::chrono::seconds stall_timeout{60};            // under 1 KiB/s for this long
  std::chrono::seconds total_timeout{30 * 60};
  std::chrono::milliseconds probe_limit = kProbeLimit;
};

// Settings from the environment, defaults otherwise.
FfmpegDownloadSettings default_download_settings();

using DownloadProgress = std::function<void(std::uint64_t downloaded, std::uint64_t total)>;

// Downloads, verifies and installs; answers the installed program's path.
Outcome<std::filesystem::path> download_ffmpeg(const FfmpegDownloadSettings& settings,
                                               const DownloadProgress& progress = {});

// {"downloaded", "total", "percent"}; percent is 0 without a total, truncated, may pass 100.
Json download_progress_payload(std::uint64_t downloaded, std::uint64_t total);

// The command bodies: progress and completion go to `events` ("ffmpeg-download-progress",
// "ffmpeg-download-complete"). Installs are serialised process-wide.
Outcome<std::string> install_ffmpeg(const EmitEvent& events, const FfmpegDownloadSettings& settings);
Outcome<FfmpegStatus> ensure_ffmpeg_available(const EmitEvent& events, const FfmpegDownloadSettings& settings);

}  // namespace vantelor
