#include "app/app.h"
#include "commands/commands.h"
#include "commands/pending.h"
#include "export/chunk_export.h"
#include "export/export_records.h"
#include "export/finalize_export.h"
#include "export/media_commands.h"
#include "ffmpeg/ffmpeg_job.h"

namespace vantelor {

// A chunk's bytes where they arrived: out of band they are read in place, so a
// batch goes from the request into the pipe without another copy.
struct ChunkBytes {
  Bytes owned;
  const std::string* out_of_band = nullptr;
  ChunkView view(bool keyframe) const {
    if (out_of_band) {
      return {reinterpret_cast<const std::uint8_t*>(out_of_band->data()), out_of_band->size(), keyframe};
    }
    return {owned.data(), owned.size(), keyframe};
  }
};

template <>
struct Decoder<ChunkBytes> {
  static std::string expected() { return Decoder<Bytes>::expected(); }
  static ChunkBytes decode(const DecodeInput& in) {
    if (in.value.is_object() && in.buffers) {
      auto it = in.value.find("$bytes");
      if (it != in.value.end() && it->is_number_unsigned() && it->get<std::uint64_t>() < in.buffers->size()) {
        return {{}, &(*in.buffers)[it->get<std::size_t>()]};
      }
    }
    return {Decoder<Bytes>::decode(in), nullptr};
  }
};

namespace {

using O = std::optional<std::string>;

CommandAnswer answer(const Outcome<std::string>& result) {
  return result ? CommandAnswer::ok(*result) : CommandAnswer::error(result.error());
}

std::function<void(const ExportProgress&)> emitter(App& app, const char* event) {
  return [&app, event](const ExportProgress& p) { app.events.emit(event, to_json_value(p)); };
}

}  // namespace

void register_frame_export_commands(CommandTable& t) {
  using K = CommandKind;
  // Init probes and waits for FFmpeg, and a write blocks while FFmpeg's pipe is
  // full: none of them may hold up the event loop, or a cancel could not get through.
  t.add("init_chunk_export", K::Async, [](CommandCall& call) {
    InitRequest request{call.arg<ChunkExportSettings>("settings"), call.arg<std::uint32_t>("totalChunks"),
                        call.arg<O>("sessionId"), call.window_label(), call.app().state.recordings_root};
    return answer(init_chunk_export(request));
  });
  t.add("write_encoded_chunk", K::Async, [](CommandCall& call) {
    const ChunkBytes bytes = call.arg<ChunkBytes>("chunkData");
    const bool keyframe = call.arg<bool>("isKeyframe");
    const Status written = write_encoded_chunk(call.arg<O>("sessionId"), bytes.view(keyframe));
    return written ? CommandAnswer::ok() : CommandAnswer::error(written.error());
  });
  t.add("write_encoded_chunks_batch", K::Async, [](CommandCall& call) {
    const auto chunks = call.arg<std::vector<std::pair<ChunkBytes, bool>>>("chunks");
    const O id = call.arg<O>("sessionId");
    std::vector<ChunkView> views;
    views.reserve(chunks.size());
    for (const auto& [bytes, keyframe] : chunks) views.push_back(bytes.view(keyframe));
    const auto written = write_encoded_chunks_batch(id, views);
    return written ? CommandAnswer::ok(*written) : CommandAnswer::error(written.error());
  });
  t.add("finalize_chunk_export", K::Async, [](CommandCall& call) {
    return answer(finalize_chunk_export(call.arg<O>("sessionId"), emitter(call.app(), "export-progress")));
  });
  t.add("cancel_chunk_export", K::Sync, [](CommandCall& call) {
    cancel_chunk_export(call.window_label(), call.arg<O>("sessionId"));
    return CommandAnswer::ok();
  });
  t.add("mux_audio", K::Async, [](CommandCall& call) {
    return answer(mux_audio(call.arg<std::string>("videoPath"), call.arg<std::string>("audioPath"),
                            call.arg<std::string>("outputPath")));
  });
  t.add("extract_audio", K::Async, [](CommandCall& call) {
    return answer(extract_audio(call.arg<std::string>("videoPath"), call.arg<std::string>("outputPath")));
  });
  t.add("compress_video", K::Async, [](CommandCall& call) {
    return answer(compress_video(call.arg<std::string>("inputPath"), call.arg<std::string>("outputPath"),
                                 call.arg<std::uint32_t>("totalFrames"), emitter(call.app(), "compress-progress")));
  });
  add_pending<std::string, std::string, std::string, AudioEditOptions>(t, "mux_audio_with_edits", K::Async,
                                            {"audioPath", "renderedVideoPath", "outputPath", "editOptions"});
  add_pending<std::string, std::string, std::uint32_t, double, bool>(t, "convert_to_gif", K::AsyncPool,
                                                   {"inputPath", "outputPath", "totalFrames", "durationSecs",
                                                    "deleteInput"});
  add_pending<std::string>(t, "cleanup_gif_source", K::Sync, {"inputPath"});
}

}  // namespace vantelor
