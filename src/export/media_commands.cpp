#include "export/media_commands.h"

#include "base/utf8.h"
#include "export/export_child.h"
#include "export/export_log.h"
#include "export/export_paths.h"
#include "files/rename_with_retry.h"
#include "ffmpeg/encoder_choice.h"
#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/output_check.h"
#include "process/tool_process.h"

#include <algorithm>
#include <thread>

namespace vantelor {
namespace {

Outcome<std::string> place_output(const std::string& partial, const std::string& output) {
  if (Status moved = rename_with_retry(partial, output); !moved) {
    remove_quietly(partial);
    return fail("Failed to move the output into place: " + moved.error());
  }
  return output;
}

// The last lines of an FFmpeg error output that explain it, without statistics.
std::string error_lines(const std::string& err) {
  FfmpegLineRing ring;
  std::string line;
  for (char c : err) {
    if (c == '\n' || c == '\r') {
      if (!line.empty() && !is_stats_line(line)) ring.keep(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty() && !is_stats_line(line)) ring.keep(line);
  return ring.text();
}

}  // namespace

Outcome<std::string> mux_audio(const std::string& video, const std::string& audio, const std::string& output,
                               const FileAccess& access) {
  auto video_in = check_media_input_file(video, video_extensions(), access);
  if (!video_in) return fail(video_in.error());
  auto audio_in = check_media_input_file(audio, audio_extensions(), access);
  if (!audio_in) return fail(audio_in.error());
  auto out = check_media_output(output, video_extensions(), access);
  if (!out) return fail(out.error());
  if (Status ok = check_distinct(video, output); !ok) return fail(ok.error());
  if (Status ok = check_distinct(audio, output); !ok) return fail(ok.error());
  auto muxed = mux_audio_files(*video_in, *audio_in, *out);
  if (!muxed) return muxed;
  // Only a working file of this system goes; a capture's own video, or anything a
  // caller names elsewhere, is never the command's to delete.
  if (is_working_video(*video_in, access.recordings_root)) {
    remove_quietly(*video_in);
  } else {
    EXPORT_LOG_INFO("Kept the video input: {}", video);
  }
  return output;
}

Outcome<std::string> mux_audio_files(const std::string& video, const std::string& audio, const std::string& output) {
  if (Status ok = check_distinct(video, output); !ok) return fail(ok.error());
  if (Status ok = check_distinct(audio, output); !ok) return fail(ok.error());
  EXPORT_LOG_INFO("Muxing audio: {} + {} -> {}", video, audio, output);
  const std::string partial = partial_output_path(output);
  std::vector<std::string> args{"-i", ffmpeg_file_arg(video), "-i", ffmpeg_file_arg(audio), "-c:v", "copy",
                                "-c:a", "aac", "-b:a", "192k", "-shortest"};
  const std::vector<std::string> index_first = index_first_args(output);
  args.insert(args.end(), index_first.begin(), index_first.end());
  args.insert(args.end(), {"-y", partial});
  const ToolResult run = run_tool(find_ffmpeg_path().string(), args);
  if (!run.started) return fail("Failed to run FFmpeg: " + run.start_error);
  if (!run.success()) {
    remove_quietly(partial);
    return fail("Audio muxing failed: " + ffmpeg_failure_cause(utf8_lossy(run.err), run.status_text));
  }
  if (Status made = check_ffmpeg_output(partial, run.err); !made) {
    remove_quietly(partial);
    return fail("Audio muxing failed: " + made.error());
  }
  auto placed = place_output(partial, output);
  if (!placed) return placed;
  EXPORT_LOG_INFO("Audio muxing completed: {}", output);
  return output;
}

Outcome<std::string> extract_audio(const std::string& video, const std::string& output, const FileAccess& access) {
  auto video_in = check_media_input_file(video, video_extensions(), access);
  if (!video_in) return fail(video_in.error());
  auto out = check_media_output(output, audio_extensions(), access);
  if (!out) return fail(out.error());
  if (Status ok = check_distinct(video, output); !ok) return fail(ok.error());
  EXPORT_LOG_INFO("Extracting audio from: {}", video);
  const std::string partial = partial_output_path(*out);
  const ToolResult run =
      run_tool(find_ffmpeg_path().string(), {"-i", ffmpeg_file_arg(*video_in), "-vn", "-acodec", "copy", "-y", partial});
  if (!run.started) return fail("Failed to run FFmpeg: " + run.start_error);
  if (!run.success()) {
    remove_quietly(partial);
    const std::string err = utf8_lossy(run.err);
    // With -vn and no audio stream, nothing is left to write.
    if (err.find("does not contain any stream") != std::string::npos) {
      EXPORT_LOG_WARN("Audio extraction failed (might not have audio): {}", err);
      return fail("No audio track");
    }
    return fail("Audio extraction failed: " + ffmpeg_failure_cause(error_lines(err), run.status_text));
  }
  if (Status made = check_ffmpeg_output(partial, run.err); !made) {
    remove_quietly(partial);
    return fail("Audio extraction failed: " + made.error());
  }
  auto placed = place_output(partial, *out);
  if (!placed) return placed;
  EXPORT_LOG_INFO("Audio extracted: {}", output);
  return output;
}

CompressionRow choose_compression_row(const std::string& ffmpeg) {
  // h264_mf exists only in Windows builds of FFmpeg, so on Linux this row is never chosen.
  if (check_encoder(ffmpeg, "h264_mf")) return CompressionRow::Windows;
  return CompressionRow::Libx264;
}

std::vector<std::string> build_compress_args(const std::string& input, const std::string& output, CompressionRow row) {
  std::vector<std::string> args{"-i", input};
  if (row == CompressionRow::Windows) {
    args.insert(args.end(), {"-c:v", "h264_mf", "-q:v", "65"});
  } else {
    args.insert(args.end(), {"-c:v", "libx264", "-crf", "28", "-preset", "medium"});
  }
  args.insert(args.end(), {"-c:a", "copy", "-y", output});
  return args;
}

Outcome<std::string> compress_video(const std::string& input, const std::string& output, std::uint32_t total_frames,
                                    const std::function<void(const ExportProgress&)>& emit, const FileAccess& access) {
  auto in = check_media_input_file(input, video_extensions(), access);
  if (!in) return fail(in.error());
  auto out = check_media_output(output, video_extensions(), access);
  if (!out) return fail(out.error());
  if (Status ok = check_distinct(input, output); !ok) return fail(ok.error());
  EXPORT_LOG_INFO("[CompressVideo] Starting compression: {} -> {} (total_frames: {})", input, output, total_frames);
  const std::string ffmpeg = find_ffmpeg_path().string();
  const std::string partial = partial_output_path(*out);
  const CompressionRow row = choose_compression_row(ffmpeg);
  auto started = ExportChild::start(ffmpeg, build_compress_args(ffmpeg_file_arg(*in), partial, row));
  if (!started) return fail("Failed to spawn FFmpeg for compression: " + started.error());
  std::shared_ptr<ExportChild> child = std::move(*started);
  child->close_stdin();
  const auto on_stats = [&](const ProgressSample& s) {
    const float percentage =
        total_frames == 0 ? 0.0f : std::min(static_cast<float>(s.frame) / static_cast<float>(total_frames) * 100.0f, 99.0f);
    emit(ExportProgress{s.frame, total_frames, percentage, "compressing", s.fps, std::nullopt});
  };
  const ExitInfo exit = child->wait_draining(on_stats);
  if (!exit.success()) {
    const std::string tail = child->error_text();
    remove_quietly(partial);
    return fail("FFmpeg compression failed (" + exit.text(ExitTextForm::CodeOrNone) +
                "): " + ffmpeg_failure_cause(tail, exit.text(ExitTextForm::Code)));
  }
  if (Status made = check_ffmpeg_output(partial, child->error_text()); !made) {
    remove_quietly(partial);
    return fail("FFmpeg compression failed: " + made.error());
  }
  auto placed = place_output(partial, *out);
  if (!placed) return placed;
  emit(ExportProgress{total_frames, total_frames, 100.0f, "complete", 0.0f, std::nullopt});
  EXPORT_LOG_INFO("[CompressVideo] Compression completed: {}", output);
  return output;
}

}  // namespace vantelor
