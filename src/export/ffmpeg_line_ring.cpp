#include "export/ffmpeg_line_ring.h"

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

}  // namespace

bool is_banner_line(std::string_view line) {
  if (starts_with(line, "ffmpeg version ") || starts_with(line, "ffprobe version ") ||
      starts_with(line, "  built with ") || starts_with(line, "  configuration: ")) {
    return true;
  }
  // "  libavutil      57. 28.100 / 57. 28.100"
  return starts_with(line, "  lib") && line.find(" / ") != std::string_view::npos;
}

bool is_description_line(std::string_view line) {
  return starts_with(line, "Input #") || starts_with(line, "Output #") || starts_with(line, "Stream mapping:") ||
         starts_with(line, "Press [q]") || starts_with(line, "  ");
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
