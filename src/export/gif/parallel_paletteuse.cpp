#include "export/gif/parallel_paletteuse.h"

#include "export/gif/gif_arguments.h"
#include "export/gif/merge_segments.h"
#include "ffmpeg/ffmpeg_path.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vantelor {
namespace {

constexpr float kParallelBase = 10;
constexpr float kParallelSpan = 88;

// Worker results in the order they finish.
struct WorkerResults {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Status> results;  // guarded by mutex

  void push(Status result) {
    {
      std::lock_guard lock(mutex);
      results.push_back(std::move(result));
    }
    arrived.notify_one();
  }
  Status pop() {
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return !results.empty(); });
    Status result = std::move(results.front());
    results.pop_front();
    return result;
  }
};

Failure panicked(const char* what) { return fail(std::string("GIF worker panicked: ") + what); }

}  // namespace

Status paletteuse_worker_task(std::size_t k, const FfmpegStep& step, const GifCancelFlag& cancel,
                              const std::shared_ptr<std::atomic<bool>>& stop,
                              const std::shared_ptr<GifWorkerProgress>& progress, const GifReportParams& params) {
  const auto stopped = [&] { return (cancel && cancel->load()) || stop->load(); };
  const auto on_progress = [&](float fraction, const std::optional<ProgressSample>&) {
    report_gif_worker_progress(*progress, k, fraction, params);
  };
  return run_ffmpeg_step(step, stopped, on_progress);
}

Status run_parallel_paletteuse(const ParallelPaletteUse& attempt, const GifEnvironment& env) {
  std::error_code ec;
  std::filesystem::create_directories(attempt.segment_dir, ec);
  if (ec || !std::filesystem::is_directory(attempt.segment_dir)) {
    return fail("Failed to create GIF segment dir: " + (ec ? ec.message() : std::string("File exists")));
  }

  const std::vector<FrameRange> ranges = split_frame_ranges(attempt.total_frames, attempt.workers);
  const std::string ffmpeg = env.find_ffmpeg ? env.find_ffmpeg() : find_ffmpeg_path().string();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto progress = std::make_shared<GifWorkerProgress>();
  init_gif_worker_progress(*progress, ranges, attempt.total_frames);
  const GifReportParams params{env.emit, attempt.total_frames, kParallelBase, kParallelSpan};
  auto results = std::make_shared<WorkerResults>();

  std::vector<std::jthread> own_threads;  // only without a pool; joined on the way out
  const auto start = [&](std::function<void()> task) {
    if (env.start_task) {
      env.start_task(std::move(task));
    } else {
      own_threads.emplace_back(std::move(task));
    }
  };

  std::vector<std::filesystem::path> segments;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    segments.push_back(gif_segment_path(attempt.segment_dir, k));
    const FrameRange& range = ranges[k];
    FfmpegStep step{ffmpeg,
                    paletteuse_range_args(attempt.input, attempt.palette, range, k + 1 == ranges.size(),
                                          segments.back().string()),
                    range.length(),
                    attempt.total_frames == 0
                        ? 0.0
                        : static_cast<double>(range.length()) * attempt.duration / attempt.total_frames,
                    "paletteuse[" + std::to_string(k) + "]",
                    segments.back().string()};
    auto task = [k, step = std::move(step), cancel = attempt.cancel, stop, progress, params, results] {
      try {
        results->push(paletteuse_worker_task(k, step, cancel, stop, progress, params));
      } catch (const std::exception& e) {
        results->push(panicked(e.what()));
      } catch (...) {
        results->push(panicked("unknown failure"));
      }
    };
    try {
      start(std::move(task));
    } catch (const std::exception& e) {
      results->push(panicked(e.what()));
    }
  }

  std::optional<std::string> first_error;
  for (std::size_t done_count = 0; done_count < ranges.size(); ++done_count) {
    Status result = results->pop();
    if (!result && !first_error) {
      first_error = result.error();
      stop->store(true);
    }
  }

  Status outcome = done();
  if (first_error) {
    outcome = fail(*first_error);
  } else {
    if (env.emit) {
      env.emit(ExportProgress{attempt.total_frames, attempt.total_frames, kParallelBase + kParallelSpan, "gif", 0.0f,
                              std::nullopt});
    }
    outcome = merge_gif_segments(segments, attempt.partial);
  }
  std::filesystem::remove_all(attempt.segment_dir, ec);
  return outcome;
}

}  // namespace vantelor
