#pragma once
// Questions about a capture's audio, answered from FFmpeg's description of its input.
// Only FFmpeg's own lines count (stream lines, the "Duration:" line): the input's path
// is echoed in the output, and capture folders carry window titles.
#include "process/child_process.h"
#include "base/outcome.h"

#include <filesystem>
#include <string_view>

namespace vantelor {

// Whether `file` has an audio stream. Never fails: no FFmpeg answers false.
bool probe_has_audio_stream(const std::filesystem::path& file, std::chrono::milliseconds limit = kProbeLimit);

// The file's duration in seconds from FFmpeg's "Duration:" line.
Outcome<double> probe_audio_duration(const std::filesystem::path& file,
                                     std::chrono::milliseconds limit = kProbeLimit);

// Whether a capture folder has audio: a separate "audio.wav", or an audio stream in
// "recording.mp4". A folder outside the recordings root answers false.
bool has_recording_audio(const std::filesystem::path& folder, const std::filesystem::path& recordings_root);

// The parsers, on FFmpeg's error output already decoded.
bool output_has_audio_stream(std::string_view ffmpeg_stderr);
Outcome<double> parse_duration_output(std::string_view ffmpeg_stderr);

}  // namespace vantelor
