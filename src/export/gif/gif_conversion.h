#pragma once
// Turns the rendered "_gif_source.mp4" into the user's GIF: a palette from the
// whole video, then the frames mapped onto it, in parallel ranges when the video is
// long enough and the machine has the cores, else (or when the parallel attempt
// fails for any reason but a cancel) in one FFmpeg pass.
#include "base/outcome.h"
#include "export/gif/worker_progress.h"
#include "export/gif_cancel_registry.h"
#include "files/file_access.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vantelor {

constexpr std::uint32_t kGifFramesPerWorker = 60;
constexpr std::uint32_t kGifMaxWorkers = 6;

struct GifRequest {
  std::string input_path;
  std::string output_path;
  std::uint32_t total_frames = 0;
  double duration_secs = 0;
  bool delete_input = false;
  std::string window_label;  // keys the conversion's cancel flag
  // Where the GIF may go and the video come from; its recordings root is the only
  // place an input may be deleted from.
  FileAccess access;
};

// What a conversion takes from its surroundings; each has a default when empty.
struct GifEnvironment {
  GifProgressSink emit;                                      // "gif-progress"
  std::function<void(std::function<void()>)> start_task;     // the blocking pool; else a thread each
  unsigned processors = 0;                                   // else usable_cores
  std::function<std::string()> find_ffmpeg;                  // else find_ffmpeg_path
  std::function<std::string()> new_uuid;                     // else new_uuid_v4
};

// The parallel worker count, or 1 for the one-pass form: min(P, ⌊frames / 60⌋),
// at most 6.
std::uint32_t gif_worker_count(std::uint32_t total_frames, unsigned processors);

// The command: answers the output path once the GIF is in place.
Outcome<std::string> convert_to_gif(const GifRequest& request, const GifEnvironment& env);

}  // namespace vantelor
