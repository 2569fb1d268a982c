#pragma once
// Whether an FFmpeg run that ended made the file it was asked for. Its exit status
// alone does not tell: FFmpeg reports a failed trailer write ("Error writing
// trailer of … No space left on device") and still exits 0, leaving a file that
// does not play. The check reads what FFmpeg said and looks at the file itself.
#include "base/outcome.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

// The first line of FFmpeg's error output that reports a failed write of an
// output (the muxer, the trailer, the close), or "" when none does.
std::string ffmpeg_write_error(std::string_view error_output);

// Done when FFmpeg reported no write error and `output` is a readable, non-empty
// regular file; otherwise the cause, worded for the end of a failure text:
// FFmpeg's own line, or "output file is missing", "output file is empty",
// "output file is not a regular file", or the system's reason it cannot be read.
Status check_ffmpeg_output(const std::filesystem::path& output, std::string_view error_output);

// The cause for a failure text of a run that ended badly: what FFmpeg said, or,
// when it said nothing (killed before a word), how it ended, from its status text
// ("signal: 9", "exit code: 1", "timed out").
std::string ffmpeg_failure_cause(std::string_view said, std::string_view how_it_ended);

}  // namespace vantelor
