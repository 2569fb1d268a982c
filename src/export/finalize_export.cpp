#include "export/finalize_export.h"

#include "base/logger.h"
#include "base/regular_file.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "export/export_log.h"
#include "export/export_paths.h"
#include "export/media_commands.h"
#include "ffmpeg/output_check.h"
#include "files/rename_with_retry.h"
#include "export/session_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace vantelor {
namespace {

ExportProgress progress(std::uint32_t current, std::uint32_t total, float percentage, const char* stage, float fps,
                        const std::optional<std::string>& session_id) {
  return ExportProgress{current, total, percentage, stage, fps, session_id};
}

// Moves the partial into place: rename (with retries), else a byte copy. The
// failure carries the rename's error, the one that says why the move failed.
Status move_into_place(const std::string& partial, const std::string& output) {
  Status renamed = rename_with_retry(partial, output);
  if (renamed) return done();
  EXPORT_LOG_WARN("[ChunkExport] Rename into place failed ({}), copying over the file", renamed.error());
  if (Status copied = copy_file_bytes(partial, output); !copied) {
    // A copy cut short leaves a damaged file under the final name.
    std::error_code ec;
    if (std::filesystem::symlink_status(output, ec).type() == std::filesystem::file_type::regular) {
      remove_quietly(output);
    }
    return fail("Failed to move exported file into place (kept at " + partial + "): " + renamed.error());
  }
  std::error_code ec;
  if (!std::filesystem::remove(partial, ec) && ec) {
    EXPORT_LOG_WARN("[ChunkExport] Couldn't remove {}: {}", partial, ec.message());
  }
  return done();
}

// The separate mux of an audio file that did not go through the pipe. A failure
// keeps the video in place and is answered.
Status mux_separate_audio(const std::string& output, const std::string& audio_path) {
  const std::filesystem::path temp = temp_video_path(output);
  if (std::rename(output.c_str(), temp.c_str()) != 0) {
    return fail("Failed to rename temp file: " + os_error_text(errno));
  }
  auto muxed = mux_audio_files(utf8_lossy(temp.string()), audio_path, output);
  if (muxed) {
    remove_quietly(temp);  // this step's own working file
    return done();
  }
  EXPORT_LOG_WARN("[ChunkExport] Audio muxing failed: {}", muxed.error());
  (void)std::rename(temp.c_str(), output.c_str());
  const std::string& text = muxed.error();
  return fail(text.rfind("Audio muxing failed: ", 0) == 0 ? text : "Audio muxing failed: " + text);
}

}  // namespace

Status copy_file_bytes(const std::string& from, const std::string& to) {
  // The target may be a name the user chose: it is written only as a regular file,
  // and a FIFO there cannot hold the copy.
  auto in_file = open_regular_file(from, O_RDONLY);
  if (!in_file) return fail(in_file.error());
  auto out_file = open_regular_file(to, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out_file) return fail(out_file.error());
  const int in = in_file->release();
  const int out = out_file->release();
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(out, buffer + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = errno;
        break;
      }
      off += w;
    }
    if (error) break;
  }
  ::close(in);
  if (::close(out) != 0 && !error) error = errno;
  if (error) return fail(os_error_text(error));
  return done();
}

Outcome<std::string> finalize_chunk_export(const std::optional<std::string>& session_id,
                                           const ProgressEmitter& emit) {
  const SessionPtr session = chunk_export_registry().find(session_key(session_id));
  if (!session) return fail("Chunk export session not found");
  std::unique_lock lock(session->mutex);
  const std::shared_ptr<ExportChild> child = session->take_child();
  std::optional<ChunkExportSettings> settings = std::move(session->settings);
  session->settings.reset();
  const std::uint32_t chunks = session->chunks_written;
  const bool audio_in_pipe = session->audio_in_pipe;
  lock.unlock();
  if (!child) return fail("Export not initialized");
  if (!settings) return fail("Settings not available");

  const std::string& output = settings->output_path;
  const std::string& partial = session->partial_path;
  EXPORT_LOG_INFO("[ChunkExport] Finalizing export: {} chunks written, audio_in_pipe: {}", chunks,
                  audio_in_pipe ? "true" : "false");
  child->drain();  // stale statistics from the writes
  child->close_stdin();
  emit(progress(chunks, chunks, 99.0f, "finalizing", 0.0f, session_id));

  const auto on_stats = [&](const ProgressSample& s) {
    const float share = chunks == 0 ? 0.5f : std::min(static_cast<float>(s.frame) / static_cast<float>(chunks), 1.0f);
    emit(progress(s.frame, chunks, 99.0f + share, "finalizing", s.fps, session_id));
  };
  const ExitInfo exit = child->wait_draining(on_stats);
  if (!exit.success()) {
    const std::string tail = child->error_text();
    EXPORT_LOG_ERROR("[ChunkExport] FFmpeg failed: {}", tail);
    remove_quietly(partial);
    chunk_export_registry().remove(session);
    return fail("FFmpeg muxing failed: " + ffmpeg_failure_cause(tail, exit.text(ExitTextForm::Code)));
  }
  if (Status made = check_ffmpeg_output(partial, child->error_text()); !made) {
    EXPORT_LOG_ERROR("[ChunkExport] FFmpeg failed to write the export: {}", made.error());
    remove_quietly(partial);
    chunk_export_registry().remove(session);
    return fail("FFmpeg muxing failed: " + made.error());
  }

  if (Status moved = move_into_place(partial, output); !moved) {
    chunk_export_registry().remove(session);
    return fail(moved.error());
  }
  if (audio_in_pipe) {
    EXPORT_LOG_INFO("[ChunkExport] 1-pass audio: no additional muxing needed");
  } else if (settings->audio_path) {
    if (Status muxed = mux_separate_audio(output, *settings->audio_path); !muxed) {
      chunk_export_registry().remove(session);
      return fail(muxed.error());
    }
  }
  emit(progress(chunks, chunks, 100.0f, "complete", 0.0f, session_id));
  chunk_export_registry().remove(session);
  EXPORT_LOG_INFO("[ChunkExport] Export completed: {}", output);
  return output;
}

}  // namespace vantelor
