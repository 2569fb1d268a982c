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

}  // namespace vantelor
