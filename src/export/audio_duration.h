#pragma once
// The length of a voice track. Our own captures are 16-bit PCM WAVs whose header
// tells the length exactly; anything else asks ffprobe for the container duration
// rather than decoding the whole file.
#include "base/outcome.h"

#include <filesystem>
#include <optional>

namespace vantelor {

// Seconds from a PCM WAV header (data bytes / byte rate); nothing for any other file.
// A header left unfinished by a capture that died counts the bytes actually there.
std::optional<double> wav_header_duration(const std::filesystem::path& path);

// The header's answer, else ffprobe's; a failure names the file.
Outcome<double> get_audio_duration(const std::filesystem::path& path);

}  // namespace vantelor
