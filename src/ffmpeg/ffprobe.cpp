#include "ffmpeg/ffprobe.h"

#include "base/regular_file.h"
#include "ffmpeg/ffmpeg_path.h"
#include "process/tool_lookup.h"
#include "process/tool_process.h"
#include "base/text_trim.h"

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
  return probe_media_duration(*ffprobe, media);
}

std::optional<double> probe_media_duration(const std::filesystem::path& ffprobe, const std::filesystem::path& media) {
  if (!refuse_special_file(media)) return std::nullopt;
  const ToolResult r = run_tool(ffprobe.string(),
                                {"-v", "error", "-show_entries", "format=duration", "-of",
                                 "default=noprint_wrappers=1:nokey=1", media.string()},
                                std::chrono::seconds(30));
  if (!r.success()) return std::nullopt;
  const std::string text(trim_ascii_space(r.out));
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace vantelor
