#pragma once
// The chains of the two music tracks: the background music, looped, cut to the
// output and faded out; the outro, cut to its own length, faded and delayed so it
// ends with the output. Comma-joined filters without pad labels; pure.
#include "export/export_records.h"

#include <string>

namespace vantelor {

std::string build_bgm_filter(const BackgroundMusicConfig& music, double length);
std::string build_outro_bgm_filter(const OutroBgmConfig& outro, double end_time);

}  // namespace vantelor
