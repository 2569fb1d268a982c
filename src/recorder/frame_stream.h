#pragma once
// How frames travel down FFmpeg's standard input: each raw frame with the time it
// shows, in a Matroska stream (uncompressed video, one cluster a frame). Raw frames
// alone would let FFmpeg only count them, so a frame left out to keep up with real
// time would pull every later one earlier; with its time a frame left out only
// makes the one before it last longer.
#include "recorder/frame_format.h"

#include <cstdint>
#include <string>

namespace vantelor {

// The stream's start: header, segment, timing in microseconds, and the one video
// track of w x h frames in `format`.
std::string frame_stream_header(const FrameFormat& format, std::uint32_t width, std::uint32_t height);

// What goes before the `frame_bytes` of one frame shown at `at_us` microseconds.
std::string frame_block_header(std::uint64_t at_us, std::uint64_t frame_bytes);

}  // namespace vantelor
