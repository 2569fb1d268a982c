#pragma once
// The screen recorder's H.264 encoder: hardware first, then the software encoders
// the FFmpeg build may offer, each probed with a one-frame test encode. The Windows
// rows stay as they are; Debian's FFmpeg lacks libopenh264, so libx264 follows it.
#include "process/child_process.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vantelor {

struct EncoderChoice {
  std::string name;               // the FFmpeg encoder name
  std::vector<std::string> args;  // output options, beginning "-c:v", name
  bool operator==(const EncoderChoice&) const = default;
};

// The candidates in order, each with its arguments.
const std::vector<EncoderChoice>& recording_encoder_table();

// True when `ffmpeg` encoded one 64x64 test frame with `encoder`. Never fails.
bool check_encoder(const std::filesystem::path& ffmpeg, const std::string& encoder,
                   std::chrono::milliseconds limit = kProbeLimit);
bool check_encoder(const std::string& encoder);  // with find_ffmpeg_path()

// The first candidate that passes its probe, or the error naming what was tried.
// Probes again on every call: a driver installed between captures changes the answer.
Outcome<EncoderChoice> select_recording_encoder(const std::filesystem::path& ffmpeg,
                                                std::chrono::milliseconds limit = kProbeLimit);
Outcome<EncoderChoice> select_recording_encoder();  // with find_ffmpeg_path()

}  // namespace vantelor
