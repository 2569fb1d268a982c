#pragma once
// FFmpeg's own words for failure texts. Its error output mixes statistics lines
// ("frame= 120 fps= 30 ...") with the lines that explain a failure; the ring keeps
// the last of the latter, so a long export neither grows without bound nor loses
// the reason FFmpeg gave when it stopped.
#include "ffmpeg/ffmpeg_job.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace vantelor {

constexpr std::size_t kFfmpegRingLines = 20;

bool is_stats_line(std::string_view line);
// FFmpeg's opening lines (version, build, configuration, library versions):
// never the reason a run failed.
bool is_banner_line(std::string_view line);
// What FFmpeg says about its inputs, outputs and streams: context for a failure,
// not its cause.
bool is_description_line(std::string_view line);

class FfmpegLineRing {
 public:
  explicit FfmpegLineRing(std::size_t capacity = kFfmpegRingLines) : capacity_(capacity) {}

  // Takes every waiting line. Statistics lines go to `on_stats` (dropped without
  // one); the others are kept, the oldest leaving first.
  void drain(StderrLineChannel& channel, const std::function<void(const ProgressSample&)>& on_stats = {});
  // Banner lines are not kept.
  void keep(std::string line);
  // The kept lines joined by line feeds, those that say what went wrong first and
  // the descriptions of inputs and outputs after them; "" when none.
  std::string text() const;

 private:
  std::size_t capacity_;
  std::deque<std::string> lines_;
};

}  // namespace vantelor
