#pragma once
// The parallel form of mapping a GIF's frames onto its palette: one FFmpeg per
// frame range, each writing a segment, the segments joined byte-wise. The first
// failure stops the other workers; every worker is waited for before the attempt
// answers, and the segment folder is gone by then.
#include "base/outcome.h"
#include "export/gif/ffmpeg_step.h"
#include "export/gif/gif_conversion.h"
#include "export/gif/worker_progress.h"

#include <atomic>
#include <memory>

namespace vantelor {

struct ParallelPaletteUse {
  std::string input;    // as FFmpeg reads it
  std::string palette;
  std::string partial;  // where the merged GIF goes
  std::filesystem::path segment_dir;
  std::uint32_t total_frames = 0;
  double duration = 0;
  std::uint32_t workers = 2;
  GifCancelFlag cancel;
};

// One worker: its step, stopped by the conversion's cancel or the workers' stop flag,
// its progress folded into the shared bar.
Status paletteuse_worker_task(std::size_t k, const FfmpegStep& step, const GifCancelFlag& cancel,
                              const std::shared_ptr<std::atomic<bool>>& stop,
                              const std::shared_ptr<GifWorkerProgress>& progress, const GifReportParams& params);

Status run_parallel_paletteuse(const ParallelPaletteUse& attempt, const GifEnvironment& env);

}  // namespace vantelor
