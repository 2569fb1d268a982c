#pragma once
// Runs a helper program (FFmpeg, ffprobe) to completion: an argument vector, never
// a shell; standard input from /dev/null; both output streams read while waiting,
// so a chatty child never blocks on a full pipe.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct ToolResult {
  bool started = false;
  std::string start_error;  // why it could not be started
  int exit_code = -1;       // -1 when it ended by a signal or was killed
  std::string status_text;  // "exit code: N" or "signal: N"
  std::string out;
  std::string err;
  bool success() const { return started && exit_code == 0; }
};

// Killed after `limit` (then status "timed out").
ToolResult run_tool(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit = std::chrono::minutes(30));

// The FFmpeg to use, and ffprobe beside it as an absolute path (never a bare
// name, so a stray ffprobe earlier on the PATH is not the one that runs).
std::string session_ffmpeg_path();
std::optional<std::string> ffprobe_beside(const std::string& ffmpeg_path);

// A media file's length in seconds from ffprobe's container duration.
std::optional<double> probe_media_duration(const std::filesystem::path& media);

}  // namespace vantelor
