#include "export/track_chain.h"

#include "base/number_text.h"
#include "export/timeline_mapping.h"
#include "export/filter_text.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace {

constexpr double kEdgeTolerance = 0.01;
constexpr double kSpeedTolerance = 0.001;
// Timeline gaps shorter than this are rounding noise between touching segments.
constexpr double kGapTolerance = 0.001;

bool covers_whole_source(double start, double end, double duration) {
  return std::fabs(start) < kEdgeTolerance && std::fabs(end - duration) < kEdgeTolerance;
}

// A piece and the silence that plays before it: the timeline may leave a gap
// before a segment, and the video shows background frames there.
struct CutPiece {
  AudioPiece piece;
  std::int64_t silence_before_ms = 0;
};


std::string retime(const AudioPiece& p) {
  return "atrim=start=" + plain_number(p.start) + ":end=" + plain_number(p.end) + ",asetpts=PTS-STARTPTS";
}

std::string cut_text(const std::vector<CutPiece>& pieces, double duration) {
  if (pieces.empty()) return "";
  if (pieces.size() == 1) {
    const AudioPiece& p = pieces[0].piece;
    std::vector<std::string> parts;
    if (!covers_whole_source(p.start, p.end, duration)) parts.push_back(retime(p));
    if (std::fabs(p.speed - 1) >= kSpeedTolerance) {
      const std::string tempo = build_atempo_chain(p.speed);
      if (!tempo.empty()) parts.push_back(tempo);
    }
    if (pieces[0].silence_before_ms > 0) parts.push_back(gap_silence_filter(pieces[0].silence_before_ms));
    return join_filters(parts, ",");
  }
  const std::size_t n = pieces.size();
  std::string split = "asplit=" + std::to_string(n);
  std::string joined;
  std::vector<std::string> chains;
  for (std::size_t k = 0; k < n; ++k) {
    split += "[sp" + std::to_string(k) + "]";
    joined += "[spa" + std::to_string(k) + "]";
  }
  chains.push_back(split);
  for (std::size_t k = 0; k < n; ++k) {
    std::string chain = "[sp" + std::to_string(k) + "]" + retime(pieces[k].piece);
    const std::string tempo = build_atempo_chain(pieces[k].piece.speed);
    if (!tempo.empty()) chain += "," + tempo;
    if (pieces[k].silence_before_ms > 0) chain += "," + gap_silence_filter(pieces[k].silence_before_ms);
    chain += "[spa" + std::to_string(k) + "]";
    chains.push_back(chain);
  }
  chains.push_back(joined + "concat=n=" + std::to_string(n) + ":v=0:a=1");
  return join_filters(chains, ";");
}

std::vector<CutPiece> pieces_of_mappings(const std::vector<SegmentMapping>& mappings) {
  std::vector<CutPiece> out;
  const std::vector<std::int64_t> silences = silence_before_mappings(mappings);
  for (std::size_t i = 0; i < mappings.size(); ++i) {
    const SegmentMapping& m = mappings[i];
    out.push_back({{m.source_start, m.source_end, m.speed}, silences[i]});
  }
  return out;
}

}  // namespace

std::vector<std::int64_t> silence_before_mappings(const std::vector<SegmentMapping>& mappings) {
  std::vector<std::int64_t> out;
  double timeline_cursor = 0;
  for (const SegmentMapping& m : mappings) {
    const double gap = m.timeline_start - timeline_cursor;
    out.push_back(gap > kGapTolerance ? round_millis(gap) : 0);
    timeline_cursor = std::max(timeline_cursor, m.timeline_end);
  }
  return out;
}

std::vector<KeptInterval> kept_intervals_of(const AudioEditOptions& options) {
  const double duration = options.original_duration;
  std::vector<KeptInterval> kept;
  if (!options.trim_regions.empty()) {
    std::vector<TrimRegion> sorted = options.trim_regions;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TrimRegion& a, const TrimRegion& b) { return a.start_time < b.start_time; });
    kept = compute_kept_intervals(sorted, options.quick_trim_start, duration - options.quick_trim_end);
  } else if ((options.quick_trim_start > 0 || options.quick_trim_end > 0) &&
             options.quick_trim_start < duration - options.quick_trim_end) {
    // Quick trims that meet or cross keep nothing, and the track stays uncut.
    kept.push_back({options.quick_trim_start, duration - options.quick_trim_end});
  }
  return kept;
}

std::string gap_silence_filter(std::int64_t ms) { return "adelay=" + std::to_string(ms) + ":all=1"; }

std::vector<KeptInterval> compute_kept_intervals(const std::vector<TrimRegion>& sorted_trims, double start,
                                                 double end) {
  std::vector<KeptInterval> kept;
  double cursor = start;
  for (const TrimRegion& trim : sorted_trims) {
    if (trim.end_time <= start || trim.start_time >= end) continue;
    const double cut_start = std::max(start, trim.start_time);
    const double cut_end = std::min(end, trim.end_time);
    if (cursor < cut_start) kept.push_back({cursor, cut_start});
    cursor = std::max(cursor, cut_end);
  }
  if (end > cursor) kept.push_back({cursor, end});
  return kept;
}

std::string build_atempo_chain(double speed) {
  // Decoding refuses such speeds; the loops below would never end on them.
  if (!(speed > 0) || !std::isfinite(speed)) return "";
  if (std::fabs(speed - 1) < kSpeedTolerance) return "";
  std::vector<std::string> filters;
  double x = speed;
  while (x > 2.0) {
    filters.push_back("atempo=2.0");
    x /= 2;
  }
  while (x < 0.5) {
    filters.push_back("atempo=0.5");
    x *= 2;
  }
  if (std::fabs(x - 1) >= kSpeedTolerance) filters.push_back("atempo=" + fixed_number(x, 6));
  return join_filters(filters, ",");
}

std::string build_volume_segments_filter(const std::vector<VolumeSegment>& segments, double default_volume) {
  if (segments.empty()) {
    return std::fabs(default_volume - 1) > 0.01 ? "volume=" + plain_number(default_volume) : "";
  }
  std::vector<VolumeSegment> sorted = segments;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const VolumeSegment& a, const VolumeSegment& b) { return a.start_time < b.start_time; });
  std::string expression;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i) expression += ",";
    expression += "if(between(t\\," + plain_number(sorted[i].start_time) + "\\," + plain_number(sorted[i].end_time) +
                  ")\\," + plain_number(sorted[i].volume);
  }
  expression += "\\," + plain_number(default_volume) + std::string(sorted.size(), ')');
  return "volume='" + expression + "':eval=frame";
}

std::string build_track_filter_chain(const AudioEditOptions& options, bool is_mic) {
  const double duration = options.original_duration;
  const auto& segments = is_mic ? options.mic_volume_segments : options.volume_segments;
  const double volume = is_mic ? options.mic_volume_or_default() : options.volume;
  std::vector<std::string> parts;

  if (!options.segment_mappings.empty()) {
    const std::string cut = cut_text(pieces_of_mappings(options.segment_mappings), duration);
    if (!cut.empty()) parts.push_back(cut);
    const std::string gain = build_volume_segments_filter(segments, volume);
    if (!gain.empty()) parts.push_back(gain);
  } else {
    const std::vector<KeptInterval> kept = kept_intervals_of(options);
    const auto& regions = options.speed_regions;
    bool cut = false;
    std::vector<KeptInterval> to_split = kept;
    if (kept.empty()) {
      cut = !regions.empty();
      if (cut) to_split = {{0, duration}};
    } else if (kept.size() == 1) {
      cut = !(covers_whole_source(kept[0].start, kept[0].end, duration) && regions.empty());
    } else {
      cut = true;
    }
    if (cut) {
      std::vector<CutPiece> pieces;
      for (const KeptInterval& interval : to_split) {
        for (const AudioPiece& p : split_interval_by_speed(interval.start, interval.end, regions)) {
          pieces.push_back({p, 0});
        }
      }
      const std::string text = cut_text(pieces, duration);
      if (!text.empty()) parts.push_back(text);
    }
    const std::string gain =
        build_segment_volume_filter(segments, volume, kept, cut ? regions : std::vector<ExportSpeedRegion>{});
    if (!gain.empty()) parts.push_back(gain);
  }
  if (parts.empty()) return "";
  return join_filters(parts, ",") + "[outa]";
}

}  // namespace vantelor
