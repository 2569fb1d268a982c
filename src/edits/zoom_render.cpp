#include "edits/zoom_render.h"

#include "base/number_text.h"
#include "base/utf8_lossy.h"
#include "edits/edit_log.h"
#include "edits/editor_encoder.h"
#include "edits/piece_join.h"
#include "process/tool_process.h"

#include <fmt/format.h>

namespace vantelor {

namespace {

std::vector<std::string> with_audio(std::vector<std::string> encoder) {
  encoder.insert(encoder.end(), {"-c:a", "aac", "-b:a", "128k"});
  return encoder;
}

}  // namespace

std::vector<std::string> zoom_piece_args(const ZoomTimelineSegment& piece, VideoDimensions size,
                                         const std::filesystem::path& video,
                                         const std::vector<std::string>& encoder,
                                         const std::filesystem::path& output) {
  std::vector<std::string> args{"-ss", plain_number(piece.start), "-t", plain_number(piece.end - piece.start),
                                "-i", video.string(), "-vf", zoom_piece_filter(piece, size)};
  const auto options = with_audio(encoder);
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-y", output.string()});
  return args;
}

Status render_zoom_segments(const EditTools& tools, const std::filesystem::path& video,
                            const std::filesystem::path& output, const std::filesystem::path& folder,
                            const std::vector<ZoomRegion>& regions, VideoDimensions size, double duration) {
  EDITOR_LOG_INFO("Processing {} zoom regions using segment approach", regions.size());
  const auto timeline = build_zoom_timeline(regions, duration);
  EDITOR_LOG_INFO("Created {} timeline segments (with smooth transitions)", timeline.size());
  const auto encoder = select_editor_encoder(tools.ffmpeg);
  if (!encoder) return fail(encoder.error());
  auto work = WorkFolder::create(folder);
  if (!work) return fail(work.error());

  std::vector<std::filesystem::path> pieces;
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    const ZoomTimelineSegment& piece = timeline[i];
    const auto path = work->file("piece_" + std::to_string(i) + ".mp4");
    EDITOR_LOG_DEBUG("Segment {} ({}): {:.3f}s - {:.3f}s, zoom: {:.2f}x", i, piece.kind, piece.start, piece.end,
                     piece.zoom);
    const ToolResult r = run_tool(tools.ffmpeg.string(), zoom_piece_args(piece, size, video, *encoder, path));
    if (!r.started) return fail("Failed to process segment " + std::to_string(i) + ": " + r.start_error);
    if (!r.success()) return fail("Segment " + std::to_string(i) + " processing failed: " + utf8_lossy(r.err));
    pieces.push_back(path);
  }

  const auto list = write_join_list(*work, "concat_list.txt", pieces);
  if (!list) return fail("Failed to create concat file: " + list.error());
  EDITOR_LOG_INFO("Concatenating {} segments into final video", pieces.size());
  const auto joined = work->file("recording_zoomed.mp4");
  const ToolResult r = run_tool(tools.ffmpeg.string(), join_args(*list, with_audio(*encoder), joined));
  if (!r.started) return fail("Failed to concatenate segments: " + r.start_error);
  if (!r.success()) {
    const std::string err = utf8_lossy(r.err);
    EDITOR_LOG_ERROR("Concatenation stderr: {}", err);
    return fail("Concatenation failed: " + err);
  }
  if (auto moved = move_into_place(joined, output); !moved) return fail("Failed to concatenate segments: " + moved.error());
  EDITOR_LOG_INFO("Zoom application completed successfully");
  return done();
}

}  // namespace vantelor
