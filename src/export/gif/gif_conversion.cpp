#include "export/gif/gif_conversion.h"

#include "base/number_text.h"
#include "base/usable_cores.h"
#include "export/export_log.h"
#include "export/export_paths.h"
#include "export/finalize_export.h"
#include "export/gif/ffmpeg_step.h"
#include "export/gif/gif_arguments.h"
#include "export/gif/gif_source.h"
#include "export/gif/parallel_paletteuse.h"
#include "ffmpeg/ffmpeg_path.h"
#include "files/rename_with_retry.h"

#include <algorithm>

#define GIF_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kFrameExportLogTarget, __VA_ARGS__)

namespace vantelor {
namespace {

constexpr const char* kCancelled = "Export cancelled";

struct Conversion {
  const GifRequest& request;
  const GifEnvironment& env;
  std::string input;  // as FFmpeg reads it
  std::string palette;
  std::string partial;
  GifCancelFlag cancel;

  std::string ffmpeg() const { return env.find_ffmpeg ? env.find_ffmpeg() : find_ffmpeg_path().string(); }
  std::string uuid() const { return env.new_uuid ? env.new_uuid() : new_uuid_v4(); }

  // One step in this task: every statistics line moves the bar within its phase.
  Status run_step(std::string name, std::vector<std::string> args, std::string output, float base, float span) const {
    const FfmpegStep step{ffmpeg(),           std::move(args), request.total_frames, request.duration_secs,
                          std::move(name),    std::move(output)};
    const auto on_progress = [&](float fraction, const std::optional<ProgressSample>& parsed) {
      if (!env.emit) return;
      env.emit(ExportProgress{parsed ? parsed->frame : 0, request.total_frames, base + fraction * span, "gif",
                              parsed ? parsed->fps : 0.0f, std::nullopt});
    };
    return run_ffmpeg_step(step, [&] { return cancel->load(); }, on_progress);
  }
};

Status run_gif_conversion(const Conversion& c) {
  if (Status made = c.run_step("palettegen", palettegen_args(c.input, c.palette), c.palette, 0, 10); !made) return made;

  const unsigned processors = c.env.processors ? c.env.processors : usable_cores();
  const std::uint32_t workers = gif_worker_count(c.request.total_frames, processors);
  if (workers >= 2) {
    GIF_LOG(Info, "[ConvertToGif] paletteuse across {} workers ({} frames, {} cores)", workers,
            c.request.total_frames, processors);
    const ParallelPaletteUse attempt{c.input,
                                     c.palette,
                                     c.partial,
                                     gif_segment_dir(c.partial, c.uuid()),
                                     c.request.total_frames,
                                     c.request.duration_secs,
                                     workers,
                                     c.cancel};
    Status parallel = run_parallel_paletteuse(attempt, c.env);
    if (parallel) return parallel;
    if (c.cancel->load()) return fail(kCancelled);
    GIF_LOG(Warn, "[ConvertToGif] parallel paletteuse failed ({}); falling back to serial", parallel.error());
  }
  return c.run_step("paletteuse", paletteuse_args(c.input, c.palette, c.partial), c.partial, 10, 90);
}

// A rename, else a copy; a GIF that could not be moved stays where it was made,
// and the error says where.
Status move_gif_into_place(const std::string& partial, const std::string& output) {
  Status renamed = rename_with_retry(partial, output);
  if (renamed) return done();
  if (copy_file_bytes(partial, output)) {
    remove_quietly(partial);
    return done();
  }
  // A copy that failed after opening the target left a damaged file there.
  std::error_code ec;
  if (std::filesystem::symlink_status(output, ec).type() == std::filesystem::file_type::regular) {
    remove_quietly(output);
  }
  return fail("Failed to move GIF into place (kept at " + partial + "): " + renamed.error());
}

}  // namespace

std::uint32_t gif_worker_count(std::uint32_t total_frames, unsigned processors) {
  const std::uint32_t w = std::min<std::uint32_t>(std::max(1u, processors), total_frames / kGifFramesPerWorker);
  return w <= 1 ? 1 : std::min(w, kGifMaxWorkers);
}

Outcome<std::string> convert_to_gif(const GifRequest& given, const GifEnvironment& env) {
  if (Status ok = check_export_path(given.input_path, video_extensions()); !ok) return fail(ok.error());
  if (Status ok = check_export_path(given.output_path, gif_extensions()); !ok) return fail(ok.error());
  if (given.delete_input && !is_gif_source_name(given.input_path)) {
    return fail(std::string("delete_input is only allowed for '") + kGifSourceName + "'");
  }
  auto input = check_media_input(given.input_path, video_extensions(), given.access);
  if (!input) return fail(input.error());
  auto output = check_media_output(given.output_path, gif_extensions(), given.access);
  if (!output) return fail(output.error());
  if (given.delete_input) {
    if (Status ok = check_in_recordings(*input, given.access.recordings_root); !ok) return fail(ok.error());
  }
  // From here on FFmpeg gets the paths that were checked.
  GifRequest request = given;
  request.input_path = *input;
  request.output_path = *output;
  GIF_LOG(Info, "[ConvertToGif] Starting: {} -> {} (total_frames: {}, duration: {}s)", request.input_path,
          request.output_path, request.total_frames, fixed_number(request.duration_secs, 2));

  Conversion c{request, env, ffmpeg_file_arg(request.input_path), "", gif_partial_path(request.output_path), nullptr};
  c.palette = gif_palette_path(c.uuid()).string();
  c.cancel = register_gif_cancel_flag(request.window_label);
  Status converted = run_gif_conversion(c);
  unregister_gif_cancel_flag(c.cancel);
  if (!converted && c.cancel->load()) {
    GIF_LOG(Info, "[ConvertToGif] Cancelled: {}", request.output_path);
    converted = fail(kCancelled);
  }
  remove_quietly(c.palette);

  if (!converted) {
    if (request.delete_input) remove_quietly(request.input_path);
    remove_quietly(c.partial);
    GIF_LOG(Error, "[ConvertToGif] Failed: {}", converted.error());
    return fail(converted.error());
  }
  // The source goes only once the GIF is in place: a GIF left at its partial name
  // can still be made again from it.
  if (Status moved = move_gif_into_place(c.partial, request.output_path); !moved) return fail(moved.error());
  if (request.delete_input) remove_quietly(request.input_path);
  if (env.emit) {
    env.emit(ExportProgress{request.total_frames, request.total_frames, 100.0f, "complete", 0.0f, std::nullopt});
  }
  GIF_LOG(Info, "[ConvertToGif] Completed: {}", request.output_path);
  return given.output_path;
}

}  // namespace vantelor
