#include "export/chunk_export.h"

#include "base/logger.h"
#include "base/regular_file.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "export/export_log.h"
#include "export/export_paths.h"
#include "export/gif_cancel_registry.h"
#include "export/session_registry.h"
#include "ffmpeg/ffmpeg_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace vantelor {
namespace {

void remove_file_quietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Whether an existing output can be replaced. Linux has no sharing modes; an open
// for writing without truncation asks the same question and can't harm the file.
Status check_output_replaceable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return done();
  // Without waiting: a FIFO under the name would hold the open until a reader came.
  auto fd = open_regular_file(path, O_WRONLY | O_NOCTTY);
  if (!fd) return fail("Output file is in use and can't be replaced: " + fd.error());
  return done();
}

// The tracks an export mixes in. A music track named without a folder is one of
// the packaged ones, found only there; a path must be one inputs may come from.
Status confine_tracks(AudioMuxConfig& config, const FileAccess& access) {
  for (auto* path : {&config.system_audio_path, &config.mic_audio_path}) {
    if (!*path || (*path)->empty()) continue;
    auto checked = check_media_input(**path, audio_extensions(), access);
    if (!checked) return fail(checked.error());
    **path = *checked;
  }
  AudioEditOptions& o = config.edit_options;
  std::vector<std::string*> chosen;
  if (o.background_music && o.background_music->enabled) chosen.push_back(&o.background_music->path);
  if (o.outro_bgm) chosen.push_back(&o.outro_bgm->path);
  if (o.click_sound && !o.click_sound->path.empty()) chosen.push_back(&o.click_sound->path);
  for (std::string* path : chosen) {
    if (path->empty() || path->front() != '/') continue;
    auto checked = check_media_input(*path, audio_extensions(), access);
    if (!checked) return fail(checked.error());
    *path = *checked;
  }
  return done();
}

std::string debug_id(const std::optional<std::string>& id) { return id ? "Some(\"" + *id + "\")" : "None"; }

// Stops a session that left the registry: kill, reap, remove its partial file.
void stop_session(const SessionPtr& session) {
  session->cancelled.store(true);
  if (auto child = session->take_child()) {
    child->kill_now();
    remove_file_quietly(session->partial_path);
  }
}

// A session whose child finalize has taken is finishing, however long it has been
// since its last chunk.
void end_sessions_idle_for(std::chrono::milliseconds limit) {
  for (const SessionPtr& s : chunk_export_registry().take_if([limit](const ChunkExportSession& s) {
         return s.idle_for() > limit && s.child() != nullptr;
       })) {
    EXPORT_LOG_WARN("[ChunkExport] Session {} got no chunk for {} ms; its page is gone, cancelling it", s->id,
                    s->idle_for().count());
    stop_session(s);
  }
}

void sweep_idle_sessions() { end_sessions_idle_for(export_idle_limit()); }

// A write failure: the session is gone, and so is what FFmpeg wrote of it.
void drop_failed_session(const SessionPtr& session) {
  chunk_export_registry().remove(session);
  stop_session(session);
}

std::string exited_text(const ExitInfo& exit, ExportChild& child) {
  std::string tail = child.error_text();
  if (tail.empty()) tail = "No error output available";
  return "FFmpeg process exited unexpectedly (exit: " + exit.text(ExitTextForm::Code) + "). Error: " + tail;
}

}  // namespace

std::chrono::milliseconds export_idle_limit() {
  static const std::chrono::milliseconds limit = [] {
    const char* text = std::getenv("VANTELOR_EXPORT_IDLE_LIMIT_MS");
    char* end = nullptr;
    const long long ms = text ? std::strtoll(text, &end, 10) : 0;
    if (text && end && *end == '\0' && ms > 0) return std::chrono::milliseconds(ms);
    return std::chrono::milliseconds(kExportIdleLimit);
  }();
  return limit;
}

std::size_t end_idle_exports() {
  sweep_idle_sessions();
  return chunk_export_registry().size();
}

std::vector<std::string> build_chunk_export_args(std::uint32_t fps, const std::optional<AudioPipeArgs>& audio,
                                                 const std::string& partial_path) {
  std::vector<std::string> args{"-f", "h264", "-framerate", std::to_string(fps), "-i", "pipe:0"};
  const bool with_audio = audio && !audio->inputs.empty();
  if (audio) {
    if (!audio->inputs.empty()) args.insert(args.end(), audio->inputs.begin(), audio->inputs.end());
    if (audio->filter_complex) {
      args.push_back("-filter_complex");
      args.push_back(*audio->filter_complex);
    }
    args.insert(args.end(), audio->maps.begin(), audio->maps.end());
  }
  args.insert(args.end(), {"-c:v", "copy"});
  if (with_audio) {
    args.insert(args.end(), audio->codec_args.begin(), audio->codec_args.end());
    args.insert(args.end(), audio->duration_args.begin(), audio->duration_args.end());
  }
  const std::vector<std::string> index_first = index_first_args(partial_path);
  args.insert(args.end(), index_first.begin(), index_first.end());
  args.insert(args.end(), {"-y", partial_path});
  return args;
}

Outcome<std::string> init_chunk_export(const InitRequest& request) {
  ChunkExportSettings settings = request.settings;
  auto target = check_media_output(settings.output_path, export_video_extensions(), request.access);
  if (!target) return fail(target.error());
  settings.output_path = *target;
  if (settings.audio_path) {
    auto audio = check_media_input(*settings.audio_path, audio_extensions(), request.access);
    if (!audio) return fail(audio.error());
    settings.audio_path = *audio;
  }
  if (settings.audio_config) {
    if (Status ok = confine_tracks(*settings.audio_config, request.access); !ok) return fail(ok.error());
  }
  if (auto version = check_ffmpeg(); !version) return fail(version.error());
  if (Status ok = check_output_replaceable(settings.output_path); !ok) return fail(ok.error());

  std::optional<AudioPipeArgs> audio;
  if (settings.audio_config) {
    auto built = build_audio_args_for_pipe(*settings.audio_config);
    if (!built) return fail(built.error());
    audio = std::move(*built);
  }
  const bool audio_in_pipe = audio && !audio->inputs.empty();

  sweep_idle_sessions();
  const std::string id = request.session_id ? *request.session_id : new_uuid_v4();
  const std::string partial = partial_output_path(settings.output_path);
  auto session = std::make_shared<ChunkExportSession>(id, request.window_label, partial);
  if (Status admitted = chunk_export_registry().admit(session); !admitted) return fail(admitted.error());
  // From here on every failure takes the session out again.
  auto give_up = [&](std::string text) -> Outcome<std::string> {
    chunk_export_registry().remove(session);
    return fail(std::move(text));
  };

  const std::vector<std::string> args = build_chunk_export_args(settings.fps, audio, partial);
  EXPORT_LOG_INFO("[ChunkExport] Starting FFmpeg with args: {}", quoted_list_text(args));
  auto started = ExportChild::start(find_ffmpeg_path().string(), args);
  if (!started) return give_up("Failed to start FFmpeg: " + started.error());
  std::shared_ptr<ExportChild> child = std::move(*started);

  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (auto exit = child->poll()) {
    std::string output = child->error_text();
    if (output.empty()) output = "No error output available";
    remove_file_quietly(partial);
    return give_up("FFmpeg failed to start (exit: " + exit->text(ExitTextForm::Code) + "). Error: " + output);
  }
  EXPORT_LOG_INFO("[ChunkExport] FFmpeg process started successfully");
  {
    std::lock_guard lock(session->mutex);
    session->settings = settings;
    session->chunks_written = 0;
    session->chunks_expected = request.total_chunks;
    session->audio_in_pipe = audio_in_pipe;
  }
  session->set_child(child);
  if (session->cancelled.load()) {
    // A cancel arrived during the start-up wait.
    child->kill_now();
    remove_file_quietly(partial);
    return fail("Export cancelled");
  }
  EXPORT_LOG_INFO("[ChunkExport] Session initialized: {} expected chunks, session: {}, audio_in_pipe: {}",
                  request.total_chunks, id, audio_in_pipe ? "true" : "false");
  return id;
}

Status write_encoded_chunk(const std::optional<std::string>& session_id, const ChunkView& chunk) {
  const SessionPtr session = chunk_export_registry().find(session_key(session_id));
  if (!session) return fail("Chunk export session not found");
  std::lock_guard lock(session->mutex);
  if (session->cancelled.load()) return fail("Export cancelled");
  const std::shared_ptr<ExportChild> child = session->child();
  if (!child) return fail("Export not initialized");
  session->touch();
  child->drain();  // statistics lines are dropped; finalize must not replay them
  if (auto exit = child->poll()) {
    const std::string text = exited_text(*exit, *child);
    drop_failed_session(session);
    return fail(text);
  }
  if (Status written = child->write(chunk.data, chunk.size); !written) {
    if (session->cancelled.load()) return fail("Export cancelled");
    // A broken pipe means FFmpeg stopped reading; its own words say why.
    std::optional<ExitInfo> exit = child->poll();
    for (int i = 0; !exit && i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      exit = child->poll();
    }
    const std::string text =
        exit ? exited_text(*exit, *child) : "Failed to write chunk to FFmpeg: " + written.error();
    drop_failed_session(session);
    return fail(text);
  }
  ++session->chunks_written;
  if (chunk.keyframe && session->chunks_written % 30 == 0) {
    EXPORT_LOG_DEBUG("[ChunkExport] Wrote keyframe, total chunks: {}", session->chunks_written);
  }
  return done();
}

Outcome<std::uint32_t> write_encoded_chunks_batch(const std::optional<std::string>& session_id,
                                                  const std::vector<ChunkView>& chunks) {
  std::uint32_t written = 0;
  for (const ChunkView& chunk : chunks) {
    if (Status ok = write_encoded_chunk(session_id, chunk); !ok) return fail(ok.error());
    ++written;
  }
  return written;
}

void cancel_chunk_export(const std::string& window_label, const std::optional<std::string>& session_id) {
  raise_gif_cancel_flags(window_label);
  if (const SessionPtr session = chunk_export_registry().take(session_key(session_id))) {
    const bool had_child = session->child() != nullptr;
    stop_session(session);
    if (had_child) EXPORT_LOG_INFO("[ChunkExport] Export cancelled for session: {}", debug_id(session_id));
  }
}

void cancel_window_exports(const std::string& window_label) {
  raise_gif_cancel_flags(window_label);
  for (const SessionPtr& s : chunk_export_registry().take_if(
           [&](const ChunkExportSession& s) { return s.window_label == window_label; })) {
    EXPORT_LOG_INFO("[ChunkExport] Window {} closed; cancelling session {}", window_label, s->id);
    stop_session(s);
  }
}

void cancel_all_exports() {
  raise_all_gif_cancel_flags();
  for (const SessionPtr& s : chunk_export_registry().take_if([](const ChunkExportSession&) { return true; })) {
    EXPORT_LOG_INFO("[ChunkExport] Exiting; cancelling session {}", s->id);
    stop_session(s);
  }
}

}  // namespace vantelor
