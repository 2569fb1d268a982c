#pragma once
// A video's length as FFmpeg reports it on its error stream ("Duration: 00:01:02.50,").
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantelor {

// FFmpeg is asked about every visible card; one that never answers must not hold
// a thread forever.
inline constexpr std::chrono::milliseconds kDurationReadLimit{20000};

// Runs `<ffmpeg> -i <video>`; the exit status is ignored (FFmpeg exits 1 without
// an output file), only the error stream counts: its "Duration:" line, else 0.0.
Outcome<double> read_ffmpeg_duration(const std::filesystem::path& video, const std::string& ffmpeg,
                                     std::chrono::milliseconds limit = kDurationReadLimit);

}  // namespace vantelor
