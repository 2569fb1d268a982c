#pragma once
// One voice track's edit chain: cut to the kept pieces, each at its tempo, joined,
// then the volume changes; it ends in "[outa]" and carries no input pad, so the
// caller writes the pad (and any alignment delay) in front of it. Pure functions.
#include "export/export_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantelor {

struct KeptInterval {
  double start = 0;
  double end = 0;
  bool operator==(const KeptInterval&) const = default;
};

// A source range played at one speed.
struct AudioPiece {
  double start = 0;
  double end = 0;
  double speed = 1;
  bool operator==(const AudioPiece&) const = default;
};

// The chain, or "" when the track needs neither a cut, a tempo change nor a volume change.
std::string build_track_filter_chain(const AudioEditOptions& options, bool is_mic);

// The source ranges between `start` and `end` that the trims (sorted by start) leave.
std::vector<KeptInterval> compute_kept_intervals(const std::vector<TrimRegion>& sorted_trims, double start,
                                                 double end);

// The silence before each mapping, in milliseconds: the timeline may leave a gap
// before a segment, and the video shows background frames there.
std::vector<std::int64_t> silence_before_mappings(const std::vector<SegmentMapping>& mappings);
// The filter that plays `ms` of silence before a piece.
std::string gap_silence_filter(std::int64_t ms);

// The kept source intervals of a track without mappings: the trims (sorted by start
// on a copy) within the quick trims, else the quick trims alone, else none.
std::vector<KeptInterval> kept_intervals_of(const AudioEditOptions& options);

// "atempo=..." filters for a speed above 0; "" for a speed within 0.001 of 1.
std::string build_atempo_chain(double speed);

// One volume expression over the segments (sorted by start on a copy), or the plain
// "volume=d" when there are none and d is not within 0.01 of 1, else "".
std::string build_volume_segments_filter(const std::vector<VolumeSegment>& segments, double default_volume);

}  // namespace vantelor
