#include "commands/commands.h"
#include "commands/pending.h"
#include "commands/records.h"

namespace vantelor {

void register_frame_export_commands(CommandTable& t) {
  using K = CommandKind;
  using O = std::optional<std::string>;
  add_pending<ChunkExportSettings, std::uint32_t, O>(t, "init_chunk_export", K::Sync,
                                                     {"settings", "totalChunks", "sessionId"});
  add_pending<Bytes, bool, O>(t, "write_encoded_chunk", K::Sync, {"chunkData", "isKeyframe", "sessionId"});
  add_pending<std::vector<std::pair<Bytes, bool>>, O>(t, "write_encoded_chunks_batch", K::Sync,
                                                      {"chunks", "sessionId"});
  add_pending<O>(t, "finalize_chunk_export", K::Async, {"sessionId"});
  add_pending<O>(t, "cancel_chunk_export", K::Sync, {"sessionId"});
  add_pending<std::string, std::string, std::string>(t, "mux_audio", K::Async, {"videoPath", "audioPath", "outputPath"});
  add_pending<std::string, std::string, std::string, AudioEditOptions>(t, "mux_audio_with_edits", K::Async,
                                            {"audioPath", "renderedVideoPath", "outputPath", "editOptions"});
  add_pending<std::string, std::string>(t, "extract_audio", K::Async, {"videoPath", "outputPath"});
  add_pending<std::string, std::string, std::uint32_t, double, bool>(t, "convert_to_gif", K::AsyncPool,
                                                   {"inputPath", "outputPath", "totalFrames", "durationSecs",
                                                    "deleteInput"});
  add_pending<std::string>(t, "cleanup_gif_source", K::Sync, {"inputPath"});
  add_pending<std::string, std::string, std::uint32_t>(t, "compress_video", K::Async, {"inputPath", "outputPath", "totalFrames"});
}

}  // namespace vantelor
