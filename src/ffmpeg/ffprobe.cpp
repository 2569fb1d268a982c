#include "ffmpeg/ffprobe.h"

#include "ffmpeg/ffmpeg_path.h"
#include "process/tool_lookup.h"
#include "process/tool_process.h"

#include <cctype>
#include <cstdlib>

namespace vantelor {

std::optional<std::filesystem::path> ffprobe_beside(const std::filesystem::path& ffmpeg_path) {
  std::filesystem::path ffmpeg = ffmpeg_path;
  if (!ffmpeg.has_parent_path()) {
    auto found = search_path(ffmpeg_path.string());
    if (!found) return std::nullopt;
    ffmpeg = *found;
  }
  const std::filesystem::path probe = ffmpeg.parent_path() / "ffprobe";
  if (is_executable_file(probe)) return std::filesystem::absolute(probe);
  return std::nullopt;
}

std::optional<std::filesystem::path> find_ffprobe_path() { return ffprobe_beside(find_ffmpeg_path()); }

std::optional<double> probe_media_duration(const std::filesystem::path& media) {
  const auto ffprobe = find_ffprobe_path();
  if (!ffprobe) return std::nullopt;
  const ToolResult r = run_tool(ffprobe->string(),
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
