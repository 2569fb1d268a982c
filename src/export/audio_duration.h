#pragma once
// The length of a voice track. Our own captures are 16-bit PCM WAVs whose header
// tells the length exactly; anything else is read through by FFmpeg.
#include "base/outcome.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantelor {

// Seconds from a PCM WAV header (data bytes / byte rate); nothing for any other file.
// A header left unfinished by a capture that died counts the bytes actually there.
std::optional<double> wav_header_duration(const std::filesystem::path& path);

// The header's answer, else the length FFmpeg reports after reading the file through.
Outcome<double> get_audio_duration(const std::filesystem::path& path);

}  // namespace vantelor
