#pragma once
// One voice track of the two-track remux, from its input pad ("[1:a]" system,
// "[2:a]" microphone) to its output pad ("[sys]", "[mic]"): alignment, cuts and
// speed, volume. Inner pads carry the track's letter (s, m), so the two chains of
// one graph never share a name. Pure text building.
#include "export/export_records.h"

#include <cstdint>
#include <string>

namespace vantelor {

std::string build_dual_track_chains(const AudioEditOptions& options, bool is_mic, const std::string& label,
                                    std::int64_t delay_ms, double lead_trim);

}  // namespace vantelor
