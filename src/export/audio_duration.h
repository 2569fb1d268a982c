#pragma once
// The length and format of a voice track. Our own captures are 16-bit PCM WAVs
// whose header tells both exactly; anything else is read by FFmpeg and ffprobe.
#include "base/outcome.h"
#include "export/voice_format.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantelor {

// Seconds from a PCM WAV header (data bytes / byte rate); nothing for any other file.
// A header left unfinished by a capture that died counts the bytes actually there.
std::optional<double> wav_header_duration(const std::filesystem::path& path);

// The header's answer, else the length FFmpeg reports after reading the file through.
Outcome<double> get_audio_duration(const std::filesystem::path& path);

// Rate and channels from a PCM WAV header, else from ffprobe's first audio stream.
std::optional<TrackFormat> wav_header_format(const std::filesystem::path& path);
std::optional<TrackFormat> probe_audio_format(const std::filesystem::path& path);

}  // namespace vantelor
