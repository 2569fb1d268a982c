#pragma once
// One FFmpeg run of a GIF conversion (the palette, the one-pass mapping, one
// worker's range): progress from its statistics lines, a stop check every 100 ms
// that kills it, and its own words when it fails.
#include "base/outcome.h"
#include "ffmpeg/ffmpeg_job.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

constexpr std::chrono::milliseconds kStepPollInterval{100};

// A fraction of the step (0..1) and what the statistics line said.
using StepProgressCallback = std::function<void(float fraction, const std::optional<ProgressSample>& parsed)>;

struct FfmpegStep {
  std::string ffmpeg;
  std::vector<std::string> args;
  std::uint32_t frames = 0;  // frames this step writes
  double duration = 0;       // seconds of video it reads
  std::string name;          // "palettegen", "paletteuse", "paletteuse[2]"
  std::string output;        // the file it writes, checked when it ends ("" for none)
};

// Runs the step to its end. Fails with "FFmpeg <name> stopped" when `stop` answered
// true (the process is killed and reaped first), or with FFmpeg's explanation: also
// when it exited 0 having failed to write its output, or left none.
Status run_ffmpeg_step(const FfmpegStep& step, const std::function<bool()>& stop,
                       const StepProgressCallback& on_progress);

// The fraction a statistics line shows: its "time=" against the duration, else its
// frame number against the frame count; nothing when the line shows neither.
std::optional<float> step_fraction(std::string_view line, std::uint32_t frames, double duration);

}  // namespace vantelor
