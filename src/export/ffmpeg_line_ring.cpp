#include "export/ffmpeg_line_ring.h"

#include <cctype>

namespace vantelor {

bool is_stats_line(std::string_view line) {
  return parse_ffmpeg_progress(line).has_value() || line.rfind("size=", 0) == 0;
}

void FfmpegLineRing::drain(StderrLineChannel& channel, const std::function<void(const ProgressSample&)>& on_stats) {
  while (auto line = channel.try_recv()) {
    if (auto sample = parse_ffmpeg_progress(*line)) {
      if (on_stats) on_stats(*sample);
    } else if (!is_stats_line(*line)) {
      keep(std::move(*line));
    }
  }
}

namespace {

bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Lines may come with FFmpeg's indentation or without it.
std::string_view unindented(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// "libavutil      57. 28.100 / 57. 28.100"
bool is_library_version(std::string_view line) {
  if (!starts_with(line, "lib")) return false;
  const auto gap = line.find(' ');
  return gap != std::string_view::npos && line.find(" / ") != std::string_view::npos &&
         line.find_first_not_of(' ', gap) != std::string_view::npos &&
         std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ', gap)]));
}

// "major_brand     : isom": a metadata entry of an input or output.
bool is_metadata_entry(std::string_view line) {
  const auto gap = line.find_first_of(" \t");
  if (gap == 0 || gap == std::string_view::npos) return false;
  for (char c : line.substr(0, gap)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  const auto colon = line.find_first_not_of(" \t", gap);
  return colon != std::string_view::npos && starts_with(line.substr(colon), ": ");
}

}  // namespace

bool is_banner_line(std::string_view line) {
  line = unindented(line);
  return starts_with(line, "ffmpeg version ") || starts_with(line, "ffprobe version ") ||
         starts_with(line, "built with ") || starts_with(line, "configuration: ") || is_library_version(line);
}

bool is_description_line(std::string_view line) {
  line = unindented(line);
  for (std::string_view head : {"Input #", "Output #", "Stream mapping:", "Press [q]", "Duration:", "Stream #",
                                "Metadata:", "Side data:", "Chapters:", "Chapter #"}) {
    if (starts_with(line, head)) return true;
  }
  return is_metadata_entry(line);
}

void FfmpegLineRing::keep(std::string line) {
  if (is_banner_line(line)) return;
  lines_.push_back(std::move(line));
  while (lines_.size() > capacity_) lines_.pop_front();
}

std::string FfmpegLineRing::text() const {
  std::string out;
  const auto add = [&out](const std::string& line) {
    if (!out.empty()) out += '\n';
    out += line;
  };
  for (const std::string& line : lines_) {
    if (!is_description_line(line)) add(line);
  }
  for (const std::string& line : lines_) {
    if (is_description_line(line)) add(line);
  }
  return out;
}

}  // namespace vantelor
