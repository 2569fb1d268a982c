#include "edits/video_probes.h"

#include "base/text_trim.h"
#include "base/utf8.h"
#include "ffmpeg/ffprobe.h"
#include "process/tool_process.h"

#include <cmath>
#include <limits>
#include <string>

namespace vantelor {

namespace {

// The texts of an unsigned 32-bit parse, as the part's readers report them.
Outcome<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return fail("cannot parse integer from empty string");
  std::size_t i = text[0] == '+' ? 1 : 0;
  if (i == text.size()) return fail("invalid digit found in string");
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return fail("invalid digit found in string");
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) overflow = true;
  }
  if (overflow) return fail("number too large to fit in target type");
  return static_cast<std::uint32_t>(value);
}

}  // namespace

Outcome<VideoDimensions> parse_dimensions_output(std::string_view out) {
  const std::string text = utf8_lossy(out);
  const std::string_view body = trim_ascii_space(text);
  const auto comma = body.find(',');
  if (comma == std::string_view::npos || body.find(',', comma + 1) != std::string_view::npos) {
    return fail("Invalid ffprobe output for dimensions");
  }
  const auto width = parse_u32(body.substr(0, comma));
  if (!width) return fail("Failed to parse width: " + width.error());
  const auto height = parse_u32(body.substr(comma + 1));
  if (!height) return fail("Failed to parse height: " + height.error());
  return VideoDimensions{*width, *height};
}

Outcome<VideoDimensions> probe_video_dimensions(const std::filesystem::path& ffprobe,
                                                const std::filesystem::path& video) {
  if (ffprobe.empty()) return fail("Failed to run ffprobe: no ffprobe beside FFmpeg");
  const ToolResult r = run_tool(ffprobe.string(),
                                {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                                 "csv=p=0", video.string()},
                                std::chrono::seconds(30));
  if (!r.started) return fail("Failed to run ffprobe: " + r.start_error);
  if (!r.success()) return fail("Failed to get video dimensions");
  return parse_dimensions_output(r.out);
}

FrameRate parse_frame_rate_output(std::string_view out) {
  const std::string text = utf8_lossy(out);
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto eol = rest.find('\n');
    const std::string_view line = trim_ascii_space(rest.substr(0, eol));
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    const auto slash = line.find('/');
    if (slash == std::string_view::npos) continue;
    const auto num = parse_u32(line.substr(0, slash));
    const auto den = parse_u32(line.substr(slash + 1));
    if (num && den && *num > 0 && *den > 0) return FrameRate{*num, *den};
  }
  return {};
}

Outcome<FrameRate> probe_video_frame_rate(const std::filesystem::path& ffprobe, const std::filesystem::path& video) {
  if (ffprobe.empty()) return fail("Failed to run ffprobe: no ffprobe beside FFmpeg");
  const ToolResult r = run_tool(ffprobe.string(),
                                {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                 "stream=r_frame_rate,avg_frame_rate", "-of", "default=nw=1:nk=1", video.string()},
                                std::chrono::seconds(30));
  if (!r.started) return fail("Failed to run ffprobe: " + r.start_error);
  if (!r.success()) return fail("Failed to get video frame rate");
  return parse_frame_rate_output(r.out);
}

Outcome<double> probe_video_duration(const std::filesystem::path& video) {
  const auto seconds = probe_media_duration(video);
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return fail("Failed to get video duration");
  return *seconds;
}

}  // namespace vantelor
