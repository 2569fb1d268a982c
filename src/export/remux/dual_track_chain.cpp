#include "export/remux/dual_track_chain.h"

#include "base/number_text.h"
#include "export/filter_text.h"
#include "export/timeline_mapping.h"
#include "export/track_chain.h"

#include <cmath>
#include <vector>

namespace vantelor {
namespace {

constexpr double kEdgeTolerance = 0.01;
constexpr double kSpeedTolerance = 0.001;

struct TrackSide {
  std::string input_pad;
  char letter;
  double volume;
  const std::vector<VolumeSegment>& segments;
};

TrackSide side_of(const AudioEditOptions& o, bool is_mic) {
  if (is_mic) return {"[2:a]", 'm', o.mic_volume_or_default(), o.mic_volume_segments};
  return {"[1:a]", 's', o.volume, o.volume_segments};
}

// A piece with the silence the timeline leaves before it (mapped mode only).
struct Piece {
  AudioPiece range;
  std::int64_t silence_ms = 0;
};

std::string cut_filter(const AudioPiece& p) {
  return "atrim=start=" + plain_number(p.start) + ":end=" + plain_number(p.end);
}

std::string tempo_of(double speed) {
  return std::fabs(speed - 1) >= kSpeedTolerance ? build_atempo_chain(speed) : std::string();
}

void add(std::vector<std::string>& parts, std::string filter) {
  if (!filter.empty()) parts.push_back(std::move(filter));
}

std::string closed(const std::vector<std::string>& filters, const std::string& label) {
  return (filters.empty() ? std::string("anull") : join_filters(filters, ",")) + "[" + label + "]";
}

}  // namespace

std::string build_dual_track_chains(const AudioEditOptions& o, bool is_mic, const std::string& label,
                                    std::int64_t delay_ms, double lead_trim) {
  const TrackSide side = side_of(o, is_mic);
  const double D = o.original_duration;
  const std::string P = lead_trim > 0 ? "atrim=start=" + fixed_number(lead_trim, 3) + ",asetpts=PTS-STARTPTS" : "";
  const std::string A = delay_ms > 0 ? "adelay=" + std::to_string(delay_ms) + "|" + std::to_string(delay_ms) : "";
  const std::string head = side.input_pad + (P.empty() ? "" : P + ",");

  const bool mapped = !o.segment_mappings.empty();
  std::vector<Piece> pieces;
  std::vector<KeptInterval> kept;
  std::string volume;
  if (mapped) {
    const auto silences = silence_before_mappings(o.segment_mappings);
    for (std::size_t i = 0; i < o.segment_mappings.size(); ++i) {
      const SegmentMapping& m = o.segment_mappings[i];
      pieces.push_back({{m.source_start, m.source_end, m.speed}, silences[i]});
    }
    volume = build_volume_segments_filter(side.segments, side.volume);
  } else {
    kept = kept_intervals_of(o);
    const auto& regions = o.speed_regions;
    const bool whole = kept.empty() || (kept.size() == 1 && std::fabs(kept[0].start) < kEdgeTolerance &&
                                        std::fabs(kept[0].end - D) < kEdgeTolerance);
    if (regions.empty() && whole) {
      // Nothing to cut or retime: the simple chain.
      std::vector<std::string> filters;
      add(filters, P);
      add(filters, A);
      add(filters, build_segment_volume_filter(side.segments, side.volume, kept, {}));
      return side.input_pad + closed(filters, label);
    }
    if (regions.empty() && kept.size() == 1) {
      std::vector<std::string> filters;
      add(filters, P);
      add(filters, A);
      filters.push_back(cut_filter({kept[0].start, kept[0].end, 1}) + ",asetpts=PTS-STARTPTS");
      add(filters, build_segment_volume_filter(side.segments, side.volume, kept, {}));
      return side.input_pad + closed(filters, label);
    }
    // A speed region changes only its own stretch, so even an uncut track is split
    // at the regions; one tempo for the whole track would end it early.
    const std::vector<KeptInterval> spans = kept.empty() ? std::vector<KeptInterval>{{0, D}} : kept;
    for (const KeptInterval& span : spans) {
      for (const AudioPiece& p : split_interval_by_speed(span.start, span.end, regions)) pieces.push_back({p, 0});
    }
    volume = build_segment_volume_filter(side.segments, side.volume, kept, regions);
  }

  if (pieces.size() == 1) {
    const Piece& p = pieces[0];
    std::vector<std::string> filters;
    add(filters, A);
    if (std::fabs(p.range.start) >= kEdgeTolerance || std::fabs(p.range.end - D) >= kEdgeTolerance) {
      filters.push_back(cut_filter(p.range));
      filters.push_back("asetpts=PTS-STARTPTS");
    }
    add(filters, tempo_of(p.range.speed));
    if (p.silence_ms > 0) filters.push_back(gap_silence_filter(p.silence_ms));
    add(filters, volume);
    return head + closed(filters, label);
  }

  const std::size_t n = pieces.size();
  const std::string x(1, side.letter);
  const auto split_out = [&](std::size_t i) { return "[" + x + (mapped ? "sp" : "") + std::to_string(i) + "]"; };
  const auto piece_out = [&](std::size_t i) { return "[" + x + (mapped ? "spa" : "a") + std::to_string(i) + "]"; };
  std::vector<std::string> chains;
  std::string split = (A.empty() ? "" : A + ",") + "asplit=" + std::to_string(n);
  std::string joined;
  for (std::size_t i = 0; i < n; ++i) {
    split += split_out(i);
    joined += piece_out(i);
  }
  chains.push_back(split);
  for (std::size_t i = 0; i < n; ++i) {
    std::string chain = split_out(i) + cut_filter(pieces[i].range) + ",asetpts=PTS-STARTPTS";
    const std::string tempo = build_atempo_chain(pieces[i].range.speed);
    if (!tempo.empty()) chain += "," + tempo;
    if (pieces[i].silence_ms > 0) chain += "," + gap_silence_filter(pieces[i].silence_ms);
    chains.push_back(chain + piece_out(i));
  }
  chains.push_back(joined + "concat=n=" + std::to_string(n) + ":v=0:a=1" + (volume.empty() ? "" : "," + volume) +
                   "[" + label + "]");
  return head + join_filters(chains, ";");
}

}  // namespace vantelor
