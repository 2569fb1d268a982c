#pragma once
// A media file's length as FFmpeg prints it on its error stream when it opens an
// input: "  Duration: 00:01:02.50, start: 0.000000, bitrate: …".
#include <optional>
#include <string_view>

namespace vantelor {

// How a part of the length that is not a number reads: as 0 (the video length's
// rule, so "01:xx:05.00" reads 3605) or as no length on that line at all (the
// audio probe's rule, which then looks at the next line).
enum class UnreadablePart { CountsZero, RefusesLine };

// The first line (split at "\n" or "\r") whose trimmed text begins with "Duration:"
// and holds three colon-separated parts. Nothing when no line qualifies
// ("Duration: N/A"). The label must begin the line: a tag value that merely
// contains it is not the length.
std::optional<double> duration_in_ffmpeg_output(std::string_view output,
                                                UnreadablePart rule = UnreadablePart::CountsZero);

}  // namespace vantelor
