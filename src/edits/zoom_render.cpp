#include "edits/zoom_render.h"

#include "base/number_text.h"
#include "base/utf8.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "edits/editor_encoder.h"
#include "edits/piece_join.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

#include <fmt/format.h>

namespace vantelor {

namespace {

std::vector<std::string> with_audio(std::vector<std::string> encoder) {
  encoder.insert(encoder.end(), {"-c:a", "aac", "-b:a", "128k"});
  return encoder;
}

}  // namespace

std::vector<std::string> zoom_piece_args(const ZoomTimelineSegment& piece, VideoDimensions size, FrameRate rate,
                                         const std::filesystem::path& video, const std::vector<std::string>& encoder,
                                         const std::filesystem::path& output) {
  std::vector<std::string> args{
      "-ss", plain_number(piece.start),     "-t", plain_number(piece.end - piece.start), "-i", video.string(),
      "-vf", zoom_piece_filter(piece, size)};
  args.insert(args.end(), encoder.begin(), encoder.end());
  args.push_back("-an");
  // The join places each piece after the one before by the piece's container length,
  // which MP4 keeps in whole milliseconds by default: each piece up to 1 ms too long,
  // and after some tens of pieces the picture lags until the join adds a frame. In
  // ticks of the frame rate a length of whole frames is exact.
  if (rate.known()) args.insert(args.end(), {"-movie_timescale", std::to_string(rate.num)});
  args.insert(args.end(), {"-y", output.string()});
  return args;
}

std::vector<std::string> zoom_join_options(const std::filesystem::path& video, const std::vector<std::string>& encoder) {
  std::vector<std::string> options{"-i", video.string(), "-map", "0:v:0", "-map", "1:a?"};
  const auto encoding = with_audio(encoder);
  options.insert(options.end(), encoding.begin(), encoding.end());
  return options;
}

Status render_zoom_segments(const EditTools& tools, const std::filesystem::path& video,
                            const std::filesystem::path& output, const std::filesystem::path& folder,
                            const std::vector<ZoomRegion>& regions, VideoDimensions size, double duration) {
  EDITOR_LOG_INFO("Processing {} zoom regions using segment approach", regions.size());
  const auto rate = probe_video_frame_rate(tools.ffprobe, video);
  if (!rate) return fail(rate.error());
  const auto timeline = align_to_frames(build_zoom_timeline(regions, duration), *rate);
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
    const ToolResult r =
        run_tool(tools.ffmpeg.string(), zoom_piece_args(piece, size, *rate, video, *encoder, path), kEditRunLimit);
    if (!r.started) return fail("Failed to process segment " + std::to_string(i) + ": " + r.start_error);
    if (!r.success()) {
      return fail("Segment " + std::to_string(i) +
                  " processing failed: " + ffmpeg_failure_cause(utf8_lossy(r.err), r.status_text));
    }
    if (auto made = check_ffmpeg_output(path, r.err); !made) {
      return fail("Segment " + std::to_string(i) + " processing failed: " + made.error());
    }
    pieces.push_back(path);
  }

  EDITOR_LOG_INFO("Concatenating {} segments into final video", pieces.size());
  const auto joined =
      join_pieces(tools, *work, "concat_list.txt", pieces, zoom_join_options(video, *encoder), output,
                  {"Failed to create concat file: ", "Failed to concatenate segments: ", "Concatenation failed: "});
  if (!joined) return joined;
  EDITOR_LOG_INFO("Zoom application completed successfully");
  return done();
}

}  // namespace vantelor
