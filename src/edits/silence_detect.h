#pragma once
// Silent stretches of an audio track, as FFmpeg's silencedetect reports them, each
// with the factor its length is compressed to.
#include "base/outcome.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace vantelor {

struct SilencePeriod {
  double start_time = 0;
  double end_time = 0;
  float compression_factor = 0;  // 0.1 for a stretch longer than twice the minimum, else 0.3
};

inline constexpr double kSilenceNoiseDb = -40;
inline constexpr double kAutoEditMinSilence = 1.5;

// "silencedetect=noise=<n>dB:d=<d>"; non-finite settings are refused.
Outcome<std::string> silencedetect_filter(double min_seconds, double noise_db);

// The periods closed by "silence_end:" lines, in report order.
std::vector<SilencePeriod> parse_silence_report(std::string_view ffmpeg_stderr, double min_seconds);

// Runs the detection on `audio`; a run FFmpeg fails is an error with its last lines.
Outcome<std::vector<SilencePeriod>> detect_silence(const std::filesystem::path& ffmpeg,
                                                   const std::filesystem::path& audio, double min_seconds,
                                                   double noise_db);

}  // namespace vantelor
