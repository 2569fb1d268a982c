#pragma once
// From source time to output time: the kept ranges split at the speed regions, a
// source time carried onto the cut timeline, and volume segments moved with it.
// Pure functions of numbers and text.
#include "export/export_records.h"
#include "export/track_chain.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// The pieces of constant speed in (start, end), in time order; never empty. Where
// regions overlap, the first one in the list wins.
std::vector<AudioPiece> split_interval_by_speed(double start, double end, const std::vector<ExportSpeedRegion>& regions);

// The output time of source time t, or nothing when t lies in a removed part.
std::optional<double> map_source_time_to_output(double t, const std::vector<KeptInterval>& kept,
                                                const std::vector<ExportSpeedRegion>& regions);

// A volume filter for segments given in source time, moved onto the output clock.
std::string build_segment_volume_filter(const std::vector<VolumeSegment>& segments, double default_volume,
                                        const std::vector<KeptInterval>& kept,
                                        const std::vector<ExportSpeedRegion>& regions);

// The text without its trailing "[outa]" labels.
std::string trim_trailing_outa(std::string_view text);

}  // namespace vantelor
