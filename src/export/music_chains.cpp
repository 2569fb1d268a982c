#include "export/music_chains.h"

#include "base/number_text.h"
#include "export/filter_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantelor {
namespace {

}  // namespace

std::string build_bgm_filter(const BackgroundMusicConfig& music, double length) {
  std::vector<std::string> filters{"aloop=loop=-1:size=2000000000", "atrim=end=" + plain_number(length),
                                   "asetpts=PTS-STARTPTS"};
  if (std::fabs(music.volume - 1) > 0.01) filters.push_back("volume=" + plain_number(music.volume));
  const double fade = std::isnan(music.fade_out_duration) ? length : std::min(length, music.fade_out_duration);
  if (fade > 0) {
    const double start = length - fade > 0 ? length - fade : 0.0;
    filters.push_back("afade=t=out:st=" + plain_number(start) + ":d=" + plain_number(fade));
  }
  return join_filters(filters);
}

std::string build_outro_bgm_filter(const OutroBgmConfig& outro, double end_time) {
  const std::int64_t delay = round_millis(std::max(end_time - outro.duration, 0.0));
  std::vector<std::string> filters{"atrim=end=" + plain_number(outro.duration), "asetpts=PTS-STARTPTS"};
  if (std::fabs(outro.volume - 1) > 0.01) filters.push_back("volume=" + plain_number(outro.volume));
  if (outro.fade_in > 0) filters.push_back("afade=t=in:st=0:d=" + plain_number(outro.fade_in));
  if (outro.fade_out > 0) {
    filters.push_back("afade=t=out:st=" + plain_number(std::max(outro.duration - outro.fade_out, 0.0)) +
                      ":d=" + plain_number(outro.fade_out));
  }
  if (delay > 0) filters.push_back("adelay=" + std::to_string(delay) + "|" + std::to_string(delay));
  return join_filters(filters);
}

}  // namespace vantelor
