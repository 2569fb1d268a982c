#pragma once
// Paths an export works with. FFmpeg gets an argument vector, so a folder named
// "Q&A [draft]" is a fine place for a file; what must never reach it is an empty
// name, a NUL, a protocol ("concat:", "http://") or an option ("-y"), which an
// absolute path rules out. Inputs go to FFmpeg as "file:" + path.
#include "base/outcome.h"
#include "ffmpeg/ffmpeg_job.h"
#include "files/file_access.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

// The containers a stream copy of H.264 can fill.
const ExtensionList& export_video_extensions();  // mp4 mov mkv

// Empty, NUL, extension (lower-cased, from `allowed`) and absolute, in that order,
// with the texts of the media-path check.
Status check_export_path(std::string_view path, const ExtensionList& allowed);

// An output of a command: check_export_path, then its place (the recordings root or
// a dialog grant, else the access-denied text), then check_not_capture_file. The
// answer is the canonical path, the one FFmpeg is to write.
Outcome<std::string> check_media_output(std::string_view path, const ExtensionList& allowed, const FileAccess& access);

// An input of a command: check_export_path, then its place (a capture folder, the
// packaged resources or a dialog grant). The canonical path; it need not exist, but
// what stands there must not be a folder, a FIFO or a device.
Outcome<std::string> check_media_input(std::string_view path, const ExtensionList& allowed, const FileAccess& access);

// check_media_input, and the input must be an existing regular file ("Input file
// not found: " + the path as given).
Outcome<std::string> check_media_input_file(std::string_view path, const ExtensionList& allowed,
                                            const FileAccess& access);

// An absolute path to an existing regular file (links followed).
bool is_input_file(std::string_view path);

// "clip.mp4" -> "clip.partial.mp4"; a name without extension gets ".partial" appended.
std::string partial_output_path(std::string_view output);

// "-movflags +faststart" for an MP4 or MOV output, else nothing: a file shared on a
// web page then plays before it is fetched whole. Matroska has no such option.
std::vector<std::string> index_first_args(std::string_view output);

// Removes a partial or working file; one that is already gone is no error.
inline void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// A unique name beside the target: stem + ".temp_video." + uuid + extension.
std::filesystem::path temp_video_path(std::string_view output);

// The video a command may delete once it has used it: a working file this system
// names like temp_video_path, inside a capture folder, and never one of the
// capture's own files. `canonical` must be canonical.
bool is_working_video(const std::filesystem::path& canonical, const std::filesystem::path& recordings_root);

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
