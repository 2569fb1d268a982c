#include "process/tool_process.h"

#include "process/child_process.h"
#include "ffmpeg/ffmpeg_path.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace vantelor {

ToolResult run_tool(const std::string& program, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit) {
  const ProbeResult probe = run_probe(program, args, probe_options(limit));
  ToolResult result;
  result.started = probe.started();
  result.start_error = probe.spawn_error;
  result.out = probe.out;
  result.err = probe.err;
  if (probe.timed_out) {
    result.status_text = "timed out";
  } else if (probe.exit.code) {
    result.exit_code = *probe.exit.code;
    result.status_text = "exit code: " + std::to_string(result.exit_code);
  } else {
    result.status_text = "signal: " + std::to_string(probe.exit.signal);
  }
  return result;
}

namespace {

bool executable_at(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> search_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (executable_at(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::string session_ffmpeg_path() { return find_ffmpeg_path().string(); }

std::optional<std::string> ffprobe_beside(const std::string& ffmpeg_path) {
  std::filesystem::path ffmpeg = ffmpeg_path;
  if (!ffmpeg.has_parent_path()) {
    auto found = search_path(ffmpeg_path);
    if (!found) return std::nullopt;
    ffmpeg = *found;
  }
  const std::filesystem::path probe = ffmpeg.parent_path() / "ffprobe";
  if (executable_at(probe)) return std::filesystem::absolute(probe).string();
  return std::nullopt;
}

std::optional<double> probe_media_duration(const std::filesystem::path& media) {
  const auto ffprobe = ffprobe_beside(session_ffmpeg_path());
  if (!ffprobe) return std::nullopt;
  const ToolResult r = run_tool(*ffprobe,
                                {"-v", "error", "-show_entries", "format=duration", "-of",
                                 "default=noprint_wrappers=1:nokey=1", media.string()},
                                std::chrono::seconds(30));
  if (!r.success()) return std::nullopt;
  std::string text = r.out;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  text = text.substr(start);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vantelor
