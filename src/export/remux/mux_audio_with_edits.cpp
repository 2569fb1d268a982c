#include "export/remux/mux_audio_with_edits.h"

#include "export/export_log.h"
#include "export/filter_text.h"
#include "base/utf8.h"
#include "export/audio_duration.h"
#include "export/export_paths.h"
#include "export/finalize_export.h"
#include "export/gif/gif_source.h"
#include "files/music_resource.h"
#include "export/pipe_audio_graph.h"
#include "export/remux/two_pass_builders.h"
#include "ffmpeg/ffmpeg_path.h"
#include "ffmpeg/output_check.h"
#include "files/path_check.h"
#include "files/rename_with_retry.h"
#include "process/tool_process.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

template <class T>
std::string debug_optional(const std::optional<T>& value) {
  return value ? "Some(" + debug_text(*value) + ")" : "None";
}

std::string debug_optional(const std::optional<std::string>& value) {
  return value ? "Some(" + quoted_text(*value) + ")" : "None";
}

// A music track as the command reads it: where it is, and whether that place was
// found among the packaged resources (a plain name) rather than given as a path.
struct MusicTrack {
  std::string path;
  bool packaged = false;
};

// Missing files are simply absent; one that is there must be a regular file.
Outcome<bool> present(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(fs::path(path), ec);
  if (ec || status.type() == fs::file_type::not_found) return false;
  if (status.type() != fs::file_type::regular) return fail("Input is not a regular file: " + path);
  return true;
}

// A packaged track was found by its name among the packaged folders; every other
// input must lie where inputs may come from.
Status confine_input(const std::string& path, const RemuxRequest& r, bool packaged) {
  if (packaged) return done();
  auto checked = confine_media_input(path, r.access);
  if (!checked) {
    EXPORT_LOG_WARN("[mux_audio_with_edits] Refused input outside the allowed folders: {}", path);
    return fail(checked.error());
  }
  return done();
}

// Step 2 and 3: a packaged name or a path, resolved and checked. The configured text
// stays when nothing is found (the file is then absent).
Outcome<MusicTrack> resolve_music(const std::string& configured, const char* what) {
  if (auto found = resolve_music_resource(configured)) {
    const std::string path = utf8_lossy(found->string());
    EXPORT_LOG_INFO("[mux_audio_with_edits] Resolved {}path: {} -> {}", what, configured, path);
    if (Status ok = check_export_path(path, audio_extensions()); !ok) return fail(ok.error());
    return MusicTrack{path, configured.find('/') == std::string::npos};
  }
  EXPORT_LOG_WARN("[mux_audio_with_edits] Could not resolve {}path: {}", what, configured);
  if (Status ok = check_export_path(configured, audio_extensions()); !ok) return fail(ok.error());
  return MusicTrack{configured, false};
}

// The command deletes the rendered video once it is used, so it must be a file of a
// capture folder, and not one of the capture's own.
Status check_rendered_video(const RemuxRequest& r) {
  const std::string& video = r.rendered_video_path;
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::path(video), ec);
  if (ec || !capture_folder_of(canonical, r.access.recordings_root)) return fail(kAccessDenied);
  if (!check_not_capture_file(video, r.access.recordings_root) || is_gif_source_name(video)) {
    return fail("Rendered video may not be a file of the capture: " + video);
  }
  return done();
}

// A rename, else (another file system) a copy beside the target renamed into place;
// the source goes only once the video is there. The failure is the rename's.
Status move_video(const std::string& from, const std::string& to) {
  Status renamed = rename_with_retry(from, to);
  if (renamed) return done();
  const std::string partial = partial_output_path(to);
  if (copy_file_bytes(from, partial) && rename_with_retry(partial, to)) {
    remove_quietly(from);
    return done();
  }
  remove_quietly(partial);
  return renamed;
}

}  // namespace

Outcome<std::string> mux_audio_with_edits(const RemuxRequest& r) {
  AudioEditOptions o = r.options;
  if (Status ok = check_export_path(r.audio_path, audio_extensions()); !ok) return fail(ok.error());
  if (Status ok = check_export_path(r.rendered_video_path, video_extensions()); !ok) return fail(ok.error());
  if (Status ok = check_export_path(r.output_path, video_extensions()); !ok) return fail(ok.error());
  if (o.mic_audio_path) {
    if (Status ok = check_export_path(*o.mic_audio_path, audio_extensions()); !ok) return fail(ok.error());
  }
  if (Status ok = check_rendered_video(r); !ok) return fail(ok.error());
  auto output = check_media_output(r.output_path, video_extensions(), r.access);
  if (!output) return fail(output.error());

  std::optional<MusicTrack> music;
  if (o.background_music && o.background_music->enabled && !o.background_music->path.empty()) {
    auto resolved = resolve_music(o.background_music->path, "BGM ");
    if (!resolved) return fail(resolved.error());
    music = *resolved;
    o.background_music->path = music->path;
  }
  std::optional<MusicTrack> outro;
  if (o.outro_bgm && !o.outro_bgm->path.empty()) {
    auto resolved = resolve_music(o.outro_bgm->path, "outro BGM ");
    if (!resolved) return fail(resolved.error());
    outro = *resolved;
    o.outro_bgm->path = outro->path;
  }

  EXPORT_LOG_INFO(
      "[mux_audio_with_edits] system_audio: {}, mic_audio: {}, bgm: {}, outro_bgm: {}, rendered: {}, output: {}",
      r.audio_path, debug_optional(o.mic_audio_path), debug_optional(o.background_music), debug_optional(o.outro_bgm),
      r.rendered_video_path, r.output_path);
  EXPORT_LOG_INFO("[mux_audio_with_edits] edit_options: {}", debug_text(o));

  // Which inputs are there, each confined to where inputs may come from (a packaged
  // track found by its name is already).
  struct Presence {
    const std::string* path;
    bool packaged;
    bool there = false;
  };
  Presence system{&r.audio_path, false};
  Presence mic{o.mic_audio_path ? &*o.mic_audio_path : nullptr, false};
  Presence bgm{music ? &music->path : nullptr, music && music->packaged};
  Presence end{outro ? &outro->path : nullptr, outro && outro->packaged};
  for (Presence* p : {&system, &mic, &bgm, &end}) {
    if (!p->path) continue;
    auto there = present(*p->path);
    if (!there) return fail(there.error());
    p->there = *there;
    if (p->there) {
      if (Status ok = confine_input(*p->path, r, p->packaged); !ok) return fail(ok.error());
      if (Status ok = check_distinct(*p->path, r.output_path); !ok) return fail(ok.error());
    }
  }
  if (Status ok = check_distinct(r.rendered_video_path, r.output_path); !ok) return fail(ok.error());
  EXPORT_LOG_INFO(
      "[mux_audio_with_edits] system_audio_exists: {}, mic_audio_exists: {}, bgm_exists: {}, outro_bgm_exists: {}",
      flag_text(system.there), flag_text(mic.there), flag_text(bgm.there), flag_text(end.there));

  if (!system.there && !mic.there && !bgm.there && !end.there) {
    EXPORT_LOG_WARN("[mux_audio_with_edits] No audio files found");
    if (Status moved = move_video(r.rendered_video_path, *output); !moved) {
      return fail("Failed to rename video file: " + moved.error());
    }
    return r.output_path;
  }

  const auto measure = [](const std::string& path, const char* what) {
    auto d = get_audio_duration(path);
    if (d) return *d;
    EXPORT_LOG_WARN("[mux_audio_with_edits] Failed to get {} audio duration: {}", what, d.error());
    return 0.0;
  };
  const double system_duration = system.there ? measure(r.audio_path, "system") : 0.0;
  const double mic_duration = mic.there ? measure(*o.mic_audio_path, "mic") : 0.0;
  EXPORT_LOG_INFO("[mux_audio_with_edits] video_duration: {}, system_audio_duration: {}, mic_audio_duration: {}",
                  debug_number(o.original_duration), debug_number(system_duration), debug_number(mic_duration));

  const std::string ffmpeg = find_ffmpeg_path().string();
  const std::string partial = partial_output_path(*output);
  const std::string video = ffmpeg_file_arg(r.rendered_video_path);
  MusicInputs extra;
  if (bgm.there) extra.music = ffmpeg_file_arg(music->path);
  if (end.there) extra.outro = ffmpeg_file_arg(outro->path);
  extra.voice_format = voice_mix_format(system.there ? probe_audio_format(r.audio_path) : std::nullopt,
                                        mic.there ? probe_audio_format(*o.mic_audio_path) : std::nullopt);
  std::vector<std::string> args;
  if (system.there && mic.there) {
    args = build_dual_audio_args(video, {ffmpeg_file_arg(r.audio_path), false, system_duration},
                                 {ffmpeg_file_arg(*o.mic_audio_path), true, mic_duration}, partial, o, extra);
  } else if (system.there) {
    args = build_single_audio_args(video, {ffmpeg_file_arg(r.audio_path), false, system_duration}, partial, o, extra);
  } else if (mic.there) {
    args = build_single_audio_args(video, {ffmpeg_file_arg(*o.mic_audio_path), true, mic_duration}, partial, o, extra);
  } else if (bgm.there) {
    args = build_bgm_only_args(video, partial, o, extra);
  } else {
    args = build_outro_bgm_only_args(video, *extra.outro, partial, o);
  }
  EXPORT_LOG_DEBUG("[mux_audio_with_edits] FFmpeg args: {}", quoted_list_text(args));

  const ToolResult run = run_tool(ffmpeg, args);
  if (!run.started) return fail("Failed to run FFmpeg: " + run.start_error);
  if (!run.success()) {
    const std::string err = utf8_lossy(run.err);
    EXPORT_LOG_ERROR("[mux_audio_with_edits] FFmpeg failed: {}", err);
    remove_quietly(partial);
    return fail("Audio muxing with edits failed: " + ffmpeg_failure_cause(err, run.status_text));
  }
  if (Status made = check_ffmpeg_output(partial, run.err); !made) {
    remove_quietly(partial);
    return fail("Audio muxing with edits failed: " + made.error());
  }
  if (Status moved = rename_with_retry(partial, *output); !moved) {
    remove_quietly(partial);
    return fail("Failed to move the output into place: " + moved.error());
  }
  remove_quietly(r.rendered_video_path);
  EXPORT_LOG_INFO("[mux_audio_with_edits] Muxing completed: {}", r.output_path);
  return r.output_path;
}

}  // namespace vantelor
