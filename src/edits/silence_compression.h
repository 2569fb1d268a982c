#pragma once
// The trimming pass: every silent stretch played faster, so it lasts its
// compression factor times its length; the picture through its timestamps, the
// sound (taken from the capture's WAVs, placed by their offsets) through a tempo
// change, so both keep one length. Nothing is cut out.
#include "base/outcome.h"
#include "edits/capture_audio.h"
#include "edits/edit_tools.h"
#include "edits/silence_detect.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

// One stretch of the video at one rate: factor 1 keeps it as it is.
struct CompressionPiece {
  double start = 0;
  double end = 0;
  float factor = 1;
  bool operator==(const CompressionPiece&) const = default;
};

struct CompressionPlan {
  std::vector<CompressionPiece> pieces;  // covering [0, duration]; empty when nothing is compressed
  std::size_t compressed = 0;            // the stretches really compressed
  float average_factor = 0;              // over those
};

// Periods clamped to the video and sorted; an overlap stays with the earlier one.
// Factors of 1 or more compress nothing and are skipped; a time or factor that is
// not a finite number, or a factor of 0 or less, is refused.
Outcome<CompressionPlan> plan_compression(const std::vector<SilencePeriod>& periods, double duration);

// The graph: "[v]", and "[a]" when there are tracks (offsets in track order, inputs 1…).
std::string build_compression_graph(const CompressionPlan& plan, const std::vector<double>& track_offsets,
                                    double duration);

std::vector<std::string> compression_args(const std::filesystem::path& video, const std::vector<AudioTrack>& tracks,
                                          const std::string& graph, const std::vector<std::string>& encoder,
                                          const std::filesystem::path& output);

// A copy of the video at `output`, complete before it takes the name; the cause on failure.
Status copy_video_into_place(const std::filesystem::path& video, const std::filesystem::path& output);

// "recording.mp4" with its silences compressed into `output`; with nothing to
// compress, a copy of it. The number of stretches compressed.
Outcome<std::size_t> apply_trimming_pass(const EditTools& tools, const std::filesystem::path& video,
                                         const std::filesystem::path& output, const std::vector<SilencePeriod>& periods,
                                         const CaptureAudio& audio, double duration);

}  // namespace vantelor
