#pragma once
// The screen recorder's H.264 encoder: hardware first, then the software encoders
// the FFmpeg build may offer, each probed with a one-frame test encode. The Windows
// rows stay as they are; Debian's FFmpeg lacks libopenh264, so libx264 follows it.
//
// Probing costs a few hundred milliseconds, so a choice is remembered for the FFmpeg
// binary it was made with (its path, size and modification time) in a small file,
// and made again only when that binary changes or an encode with the remembered
// choice failed.
#include "process/child_process.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/outcome.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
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

// The first candidate in table order that passes its probe, or the error naming
// what was tried. The probes run side by side; every call probes afresh.
Outcome<EncoderChoice> select_recording_encoder(const std::filesystem::path& ffmpeg,
                                                std::chrono::milliseconds limit = kProbeLimit);
Outcome<EncoderChoice> select_recording_encoder();  // with find_ffmpeg_path()

// Which binary a choice was made with. A bare name is resolved on the PATH.
struct FfmpegIdentity {
  std::string path;  // absolute, as found
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FfmpegIdentity&) const = default;
};
std::optional<FfmpegIdentity> identify_ffmpeg(const std::filesystem::path& ffmpeg);

// The remembered choice in `file` (JSON: the binary's identity and the encoder
// name). Without a file (no data folder) nothing is remembered and every call
// probes. Safe to use from several threads.
class EncoderChoiceMemory {
 public:
  explicit EncoderChoiceMemory(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}

  // The remembered choice when it was made with this very binary, else a fresh
  // choice, which is then remembered.
  Outcome<EncoderChoice> choose(const std::filesystem::path& ffmpeg, std::chrono::milliseconds limit = kProbeLimit);
  // The remembered choice for this binary, if any; never probes.
  std::optional<EncoderChoice> remembered(const std::filesystem::path& ffmpeg) const;
  // An encode with the remembered choice failed: the next choose() probes again.
  void forget();

 private:
  std::optional<std::filesystem::path> file_;
};

}  // namespace vantelor
