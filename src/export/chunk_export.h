#pragma once
// A chunked export from the page's side: start a session, feed it H.264 chunks,
// cancel it. Finishing is in finalize_export.h.
#include "base/outcome.h"
#include "export/export_records.h"
#include "export/pipe_audio_graph.h"
#include "files/file_access.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// A page writes its chunks as it encodes them; a session that got none for this
// long has lost its page (closed, crashed, reloaded) and is ended with its FFmpeg
// and its partial file. VANTELOR_EXPORT_IDLE_LIMIT_MS sets another limit.
constexpr std::chrono::seconds kExportIdleLimit{60};

std::chrono::milliseconds export_idle_limit();

struct InitRequest {
  ChunkExportSettings settings;
  std::uint32_t total_chunks = 0;
  std::optional<std::string> session_id;
  std::string window_label;
  // Where the output may go and the tracks may come from.
  FileAccess access;
};

// The FFmpeg arguments: the video pipe, the audio of the same pass when there is
// any, the copied video, and the partial output.
std::vector<std::string> build_chunk_export_args(std::uint32_t fps, const std::optional<AudioPipeArgs>& audio,
                                                 const std::string& partial_path);

// A session id already registered is refused: the export running under it goes on.
Outcome<std::string> init_chunk_export(const InitRequest& request);

// One chunk written into the session's FFmpeg.
struct ChunkView {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool keyframe = false;
};
Status write_encoded_chunk(const std::optional<std::string>& session_id, const ChunkView& chunk);
// Writes in order and stops at the first failure; answers how many were written.
Outcome<std::uint32_t> write_encoded_chunks_batch(const std::optional<std::string>& session_id,
                                                  const std::vector<ChunkView>& chunks);

// Raises the window's GIF cancel flags, kills the session's FFmpeg without waiting
// for a writer, deletes the partial file. Never fails.
void cancel_chunk_export(const std::string& window_label, const std::optional<std::string>& session_id);

// A window closed: its sessions go with it.
void cancel_window_exports(const std::string& window_label);
// The program is ending: every window's sessions and GIF conversions go.
void cancel_all_exports();

// Ends the sessions idle longer than export_idle_limit(); answers how many are left.
std::size_t end_idle_exports();

}  // namespace vantelor
