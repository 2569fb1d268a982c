#include "edits/speed_render.h"

#include "base/number_text.h"
#include "base/utf8.h"
#include "edits/edit_log.h"
#include "edits/edit_tools.h"
#include "edits/editor_encoder.h"
#include "edits/piece_join.h"
#include "edits/video_probes.h"
#include "export/track_chain.h"
#include "ffmpeg/audio_probes.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

namespace vantelor {

std::vector<std::string> speed_piece_args(const SpeedTimelineSegment& piece, bool has_audio,
                                          const std::filesystem::path& video, const std::vector<std::string>& encoder,
                                          const std::filesystem::path& output) {
  std::vector<std::string> args{
      "-ss", plain_number(piece.start), "-t", plain_number(piece.end - piece.start), "-i", video.string()};
  if (const std::string filter = speed_video_filter(piece); !filter.empty()) {
    args.insert(args.end(), {"-vf", filter});
    const std::string tempo = build_atempo_chain(piece.speed);
    if (has_audio && !tempo.empty()) args.insert(args.end(), {"-af", tempo});
  }
  args.insert(args.end(), encoder.begin(), encoder.end());
  args.insert(args.end(), {"-c:a", "aac", "-b:a", "128k", "-y", output.string()});
  return args;
}

Status render_speed_segments(const EditTools& tools, const std::filesystem::path& video,
                             const std::filesystem::path& output, const std::filesystem::path& folder,
                             const std::vector<SpeedRegion>& regions) {
  EDITOR_LOG_INFO("Processing {} speed regions", regions.size());
  const auto duration = probe_video_duration(video);
  if (!duration) return fail(duration.error());
  const auto timeline = build_speed_timeline(regions, *duration);
  EDITOR_LOG_INFO("Created {} speed segments", timeline.size());
  const auto encoder = select_editor_encoder(tools.ffmpeg);
  if (!encoder) return fail(encoder.error());
  const bool has_audio = probe_has_audio_stream(video);
  auto work = WorkFolder::create(folder);
  if (!work) return fail(work.error());

  std::vector<std::filesystem::path> pieces;
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    const SpeedTimelineSegment& piece = timeline[i];
    const auto path = work->file("speed_seg_" + std::to_string(i) + ".mp4");
    EDITOR_LOG_DEBUG("Segment {}: {:.2f}s-{:.2f}s, speed: {}x", i, piece.start, piece.end, plain_number(piece.speed));
    const ToolResult r =
        run_tool(tools.ffmpeg.string(), speed_piece_args(piece, has_audio, video, *encoder, path), kEditRunLimit);
    if (!r.started) return fail("Failed to process segment " + std::to_string(i) + ": " + r.start_error);
    if (!r.success()) {
      return fail("Segment " + std::to_string(i) + " failed: " + ffmpeg_failure_cause(utf8_lossy(r.err), r.status_text));
    }
    if (auto made = check_ffmpeg_output(path, r.err); !made) {
      return fail("Segment " + std::to_string(i) + " failed: " + made.error());
    }
    pieces.push_back(path);
  }

  EDITOR_LOG_INFO("Concatenating {} speed segments", pieces.size());
  const auto joined =
      join_pieces(tools, *work, "speed_concat.txt", pieces, {"-c", "copy"}, output,
                  {"Failed to create concat file: ", "Failed to concatenate: ", "Concatenation failed: "});
  if (!joined) return joined;
  EDITOR_LOG_INFO("Speed application completed");
  return done();
}

}  // namespace vantelor
