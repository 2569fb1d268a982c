#include "session/thumbnail.h"
#include "ffmpeg/ffprobe.h"
#include "ffmpeg/ffmpeg_path.h"

#include "process/tool_process.h"
#include "base/logger.h"

#include <unistd.h>

namespace vantelor {

namespace {

std::vector<std::string> grab_args(const std::string& seek, const std::filesystem::path& video,
                                   const std::filesystem::path& out) {
  std::vector<std::string> args;
  if (!seek.empty()) args = {"-ss", seek};
  // The temporary name has no image extension, so the muxer and codec are named.
  args.insert(args.end(), {"-i", video.string(), "-vframes", "1", "-vf", "scale=1280:-1", "-f", "image2", "-c:v",
                           "mjpeg", "-y", out.string()});
  return args;
}

}  // namespace

void generate_recording_thumbnail(const std::filesystem::path& video, const std::filesystem::path& folder) {
  const std::filesystem::path thumbnail = folder / "thumbnail.jpg";
  std::filesystem::path tmp = thumbnail;
  tmp += ".tmp";
  const double length = probe_media_duration(video).value_or(0.0);
  const std::string seek = length >= 1.0 ? "1.0" : "0.0";
  LOG_INFO("Generating thumbnail: duration={}s, seek_time={}s", length, seek);

  auto commit = [&](const char* how) {
    std::error_code ec;
    std::filesystem::rename(tmp, thumbnail, ec);
    if (ec) {
      LOG_ERROR("Failed to generate thumbnail: {}", ec.message());
      ::unlink(tmp.c_str());
      return;
    }
    LOG_INFO("Thumbnail generated{}: {}", how, thumbnail.string());
  };

  const ToolResult first = run_tool(find_ffmpeg_path().string(), grab_args(seek, video, tmp), std::chrono::minutes(2));
  if (!first.started) {
    LOG_ERROR("Failed to run FFmpeg for thumbnail: {}", first.start_error);
    return;
  }
  if (first.exit_code == 0) return commit("");
  LOG_WARN("FFmpeg failed with seek, trying first frame fallback");
  const ToolResult second = run_tool(find_ffmpeg_path().string(), grab_args("", video, tmp), std::chrono::minutes(2));
  if (!second.started) {
    LOG_ERROR("Failed to run FFmpeg for thumbnail (fallback): {}", second.start_error);
  } else if (second.exit_code != 0) {
    LOG_ERROR("Failed to generate thumbnail: {}", second.err);
    ::unlink(tmp.c_str());
  } else {
    commit(" (fallback)");
  }
}

}  // namespace vantelor
