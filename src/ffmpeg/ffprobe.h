#pragma once
// ffprobe always runs from beside the FFmpeg that runs, as an absolute path: a
// stray ffprobe earlier on the PATH must not answer for another build's files.
#include <filesystem>
#include <optional>

namespace vantelor {

// ffprobe beside `ffmpeg` (a bare name is resolved on the PATH first).
std::optional<std::filesystem::path> ffprobe_beside(const std::filesystem::path& ffmpeg);
// ffprobe beside find_ffmpeg_path()'s answer.
std::optional<std::filesystem::path> find_ffprobe_path();

// A media file's length in seconds from ffprobe's container duration.
std::optional<double> probe_media_duration(const std::filesystem::path& media);
// The same with a given ffprobe (the one beside the FFmpeg a caller runs).
std::optional<double> probe_media_duration(const std::filesystem::path& ffprobe, const std::filesystem::path& media);

}  // namespace vantelor
