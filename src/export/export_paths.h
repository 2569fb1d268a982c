#pragma once
// Paths an export works with. FFmpeg gets an argument vector, so a folder named
// "Q&A [draft]" is a fine place for a file; what must never reach it is an empty
// name, a NUL, a protocol ("concat:", "http://") or an option ("-y"), which an
// absolute path rules out. Inputs go to FFmpeg as "file:" + path.
#include "base/outcome.h"
#include "ffmpeg/ffmpeg_job.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

// The containers a stream copy of H.264 can fill.
const ExtensionList& export_video_extensions();  // mp4 mov mkv

// Empty, NUL, extension (lower-cased, from `allowed`) and absolute, in that order,
// with the texts of the media-path check.
Status check_export_path(std::string_view path, const ExtensionList& allowed);

// An absolute path to an existing regular file (links followed).
bool is_input_file(std::string_view path);

// "clip.mp4" -> "clip.partial.mp4"; a name without extension gets ".partial" appended.
std::string partial_output_path(std::string_view output);

// Removes a partial or working file; one that is already gone is no error.
inline void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// A unique name beside the target: stem + ".temp_video." + uuid + extension.
std::filesystem::path temp_video_path(std::string_view output);

// Refuses a target that is one of a capture folder's own files (its video, webcam,
// tracks and edits): finalize would move the export over the source.
Status check_not_capture_file(std::string_view output, const std::filesystem::path& recordings_root);

// True when both paths name the same existing file (aliases and links included).
bool same_file(std::string_view a, std::string_view b);

// Refuses an output that names the same file as an input.
Status check_distinct(std::string_view input, std::string_view output);

// A new random UUID, 36 lower-case characters with hyphens.
std::string new_uuid_v4();

}  // namespace vantelor
