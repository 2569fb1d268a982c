#pragma once
// One progress bar for several palette workers: each worker's fraction only rises,
// the bar shows their sum weighted by range length, and it moves at most every
// 100 ms, so six workers polling FFmpeg don't flood the page with events.
#include "export/gif/frame_ranges.h"
#include "ffmpeg/ffmpeg_job.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vantelor {

using GifClock = std::chrono::steady_clock;
using GifProgressSink = std::function<void(const ExportProgress&)>;

constexpr std::chrono::milliseconds kGifReportInterval{100};

struct GifWorkerProgress {
  std::mutex mutex;
  std::vector<float> fractions;  // guarded by mutex
  std::vector<float> weights;    // fixed at creation
  float last_reported = 0;       // guarded by mutex
  GifClock::time_point last_report;  // guarded by mutex
};

// What a report needs besides the fraction; fixed by the caller for one stage.
struct GifReportParams {
  GifProgressSink emit;
  std::uint32_t total_frames = 0;
  float base = 0;
  float span = 0;
};

// The last report is put a second in the past, so the first rise is shown at once.
void init_gif_worker_progress(GifWorkerProgress& progress, const std::vector<FrameRange>& ranges,
                              std::uint32_t total_frames, GifClock::time_point now = GifClock::now());

// Records worker `index`'s fraction and emits the combined progress when it rose
// and the interval has passed. The event goes out after the lock is released.
void report_gif_worker_progress(GifWorkerProgress& progress, std::size_t index, float fraction,
                                const GifReportParams& params, GifClock::time_point now = GifClock::now());

// total × e truncated toward zero, saturated to the 32-bit range; 0 for NaN or below.
std::uint32_t frames_done(std::uint32_t total_frames, float share);

}  // namespace vantelor
