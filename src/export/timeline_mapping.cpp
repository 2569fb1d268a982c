#include "export/timeline_mapping.h"

#include "export/track_chain.h"

#include <algorithm>
#include <cmath>

namespace vantelor {
namespace {

constexpr double kPointTolerance = 0.001;

double speed_at(double t, const std::vector<ExportSpeedRegion>& regions) {
  for (const ExportSpeedRegion& r : regions) {
    if (r.start_time <= t && t < r.end_time) return r.speed;
  }
  return 1.0;
}

}  // namespace

std::vector<AudioPiece> split_interval_by_speed(double start, double end, const std::vector<ExportSpeedRegion>& regions) {
  if (regions.empty()) return {{start, end, 1.0}};
  std::vector<double> points{start, end};
  for (const ExportSpeedRegion& r : regions) {
    if (start < r.start_time && r.start_time < end) points.push_back(r.start_time);
    if (start < r.end_time && r.end_time < end) points.push_back(r.end_time);
  }
  std::stable_sort(points.begin(), points.end());
  std::vector<double> kept;
  for (double p : points) {
    if (kept.empty() || std::fabs(p - kept.back()) >= kPointTolerance) kept.push_back(p);
  }
  std::vector<AudioPiece> pieces;
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    const double p = kept[i];
    const double q = kept[i + 1];
    if (q - p < kPointTolerance) continue;
    pieces.push_back({p, q, speed_at((p + q) / 2, regions)});
  }
  if (pieces.empty()) return {{start, end, 1.0}};
  return pieces;
}

std::optional<double> map_source_time_to_output(double t, const std::vector<KeptInterval>& kept,
                                                const std::vector<ExportSpeedRegion>& regions) {
  if (kept.empty()) return t / speed_at(t, regions);
  double acc = 0;
  for (const KeptInterval& interval : kept) {
    for (const AudioPiece& piece : split_interval_by_speed(interval.start, interval.end, regions)) {
      if (piece.start > t) return std::nullopt;
      if (t <= piece.end) return (t - piece.start) / piece.speed + acc;
      acc += (piece.end - piece.start) / piece.speed;
    }
  }
  return std::nullopt;
}

std::string build_segment_volume_filter(const std::vector<VolumeSegment>& segments, double default_volume,
                                        const std::vector<KeptInterval>& kept,
                                        const std::vector<ExportSpeedRegion>& regions) {
  if (segments.empty() || kept.empty()) return build_volume_segments_filter(segments, default_volume);
  std::vector<VolumeSegment> mapped;
  for (const VolumeSegment& s : segments) {
    const auto start = map_source_time_to_output(s.start_time, kept, regions);
    const auto end = map_source_time_to_output(s.end_time, kept, regions);
    if (start && end && std::fabs(*end - *start) >= 0.01) mapped.push_back({*start, *end, s.volume});
  }
  return build_volume_segments_filter(mapped, default_volume);
}

std::string trim_trailing_outa(std::string_view text) {
  constexpr std::string_view label = "[outa]";
  while (text.size() >= label.size() && text.substr(text.size() - label.size()) == label) {
    text.remove_suffix(label.size());
  }
  return std::string(text);
}

}  // namespace vantelor
