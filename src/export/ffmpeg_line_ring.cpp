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

void FfmpegLineRing::keep(std::string line) {
  lines_.push_back(std::move(line));
  while (lines_.size() > capacity_) lines_.pop_front();
}

std::string FfmpegLineRing::text() const {
  std::string out;
  for (const std::string& line : lines_) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace vantelor
