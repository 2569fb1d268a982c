#pragma once
// Whether an FFmpeg job really wrote its output. FFmpeg can exit 0 after a write
// that a full disk refused ("Error writing trailer ... No space left on device"),
// leaving a stub that does not play, so its exit status alone proves nothing.
#include "base/outcome.h"

#include <filesystem>
#include <string_view>

namespace vantelor {

// Fails, with a cause fit to follow a job's own failure text, when FFmpeg's error
// output reports a write it could not make, or when `output` is missing, not a
// regular file, empty, or cannot be read. `ffmpeg_errors` is the error output the
// job collected (any number of lines).
Status check_ffmpeg_output(const std::filesystem::path& output, std::string_view ffmpeg_errors);

// The first line of `ffmpeg_errors` that reports a refused write, trimmed; empty
// when there is none.
std::string_view first_write_failure(std::string_view ffmpeg_errors);

}  // namespace vantelor
