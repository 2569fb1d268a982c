#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "commands/commands.h"
#include "commands/file_access.h"
#include "export/chunk_export.h"
#include "export/export_records.h"
#include "export/finalize_export.h"
#include "export/gif/gif_conversion.h"
#include "export/gif/gif_source.h"
#include "export/media_commands.h"
#include "export/remux/mux_audio_with_edits.h"
#include "ffmpeg/ffmpeg_job.h"

#include <algorithm>
#include <atomic>
#include <chrono>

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

template <>
struct PrintsAsBytes<ChunkBytes> : std::true_type {};

namespace {

using O = std::optional<std::string>;


std::function<void(const ExportProgress&)> emitter(App& app, const char* event) {
  return [&app, event](const ExportProgress& p) { app.events.emit(event, to_json_value(p)); };
}

// For events that carry no session id: only the window that asked may hear them,
// or another window's exporter would take them for its own.
std::function<void(const ExportProgress&)> caller_emitter(CommandCall& call, const char* event) {
  return [&app = call.app(), label = call.window_label(), event](const ExportProgress& p) {
    if (label.empty()) {
      app.events.emit(event, to_json_value(p));
    } else {
      app.events.emit_to(label, event, to_json_value(p));
    }
  };
}

// A page that went away without a cancel (its renderer crashed, it was reloaded)
// sends no more chunks: its session is ended once idle, rather than holding its
// FFmpeg and one of the places until the next export starts. One watch at a time,
// running while any session is open.
std::atomic<bool> watching_exports{false};

void watch_idle_exports(App& app) {
  if (watching_exports.exchange(true)) return;
  const auto look = std::clamp<std::chrono::milliseconds>(export_idle_limit() / 4, std::chrono::milliseconds(250),
                                                          std::chrono::milliseconds(5000));
  app.runtime.post_async_after(look, [&app] {
    // Let go first: a session that starts meanwhile then either starts a watch
    // of its own or is seen here.
    watching_exports.store(false);
    if (end_idle_exports() > 0) watch_idle_exports(app);
  });
}

}  // namespace

void register_frame_export_commands(CommandTable& t) {
  using K = CommandKind;
  // Init probes and waits for FFmpeg, and a write blocks while FFmpeg's pipe is
  // full: none of them may hold up the event loop, or a cancel could not get through.
  t.add("init_chunk_export", K::Async,
        {argument<ChunkExportSettings>("settings"), argument<std::uint32_t>("totalChunks"), argument<O>("sessionId")},
        [](CommandCall& call) {
          InitRequest request{call.arg<ChunkExportSettings>("settings"), call.arg<std::uint32_t>("totalChunks"),
                              call.arg<O>("sessionId"), call.window_label(), file_access(call.app())};
          auto started = init_chunk_export(request);
          if (started) watch_idle_exports(call.app());
          return CommandAnswer::from(std::move(started));
        });
  t.add("write_encoded_chunk", K::Async,
        {argument<ChunkBytes>("chunkData"), argument<bool>("isKeyframe"), argument<O>("sessionId")},
        [](CommandCall& call) {
          const ChunkBytes bytes = call.arg<ChunkBytes>("chunkData");
          const bool keyframe = call.arg<bool>("isKeyframe");
          const Status written = write_encoded_chunk(call.arg<O>("sessionId"), bytes.view(keyframe));
          return CommandAnswer::from(written);
        });
  t.add("write_encoded_chunks_batch", K::Async,
        {argument<std::vector<std::pair<ChunkBytes, bool>>>("chunks"), argument<O>("sessionId")},
        [](CommandCall& call) {
          const auto chunks = call.arg<std::vector<std::pair<ChunkBytes, bool>>>("chunks");
          const O id = call.arg<O>("sessionId");
          std::vector<ChunkView> views;
          views.reserve(chunks.size());
          for (const auto& [bytes, keyframe] : chunks) views.push_back(bytes.view(keyframe));
          const auto written = write_encoded_chunks_batch(id, views);
          return CommandAnswer::from(written);
        });
  t.add("finalize_chunk_export", K::Async, {argument<O>("sessionId")}, [](CommandCall& call) {
    return CommandAnswer::from(finalize_chunk_export(call.arg<O>("sessionId"), emitter(call.app(), "export-progress")));
  });
  t.add("cancel_chunk_export", K::Sync, {argument<O>("sessionId")}, [](CommandCall& call) {
    cancel_chunk_export(call.window_label(), call.arg<O>("sessionId"));
    return CommandAnswer::ok();
  });
  t.add("mux_audio", K::Async,
        {argument<std::string>("videoPath"), argument<std::string>("audioPath"), argument<std::string>("outputPath")},
        [](CommandCall& call) {
          return CommandAnswer::from(mux_audio(call.arg<std::string>("videoPath"), call.arg<std::string>("audioPath"),
                                               call.arg<std::string>("outputPath"), file_access(call.app())));
        });
  t.add("extract_audio", K::Async, {argument<std::string>("videoPath"), argument<std::string>("outputPath")},
        [](CommandCall& call) {
          return CommandAnswer::from(extract_audio(call.arg<std::string>("videoPath"),
                                                   call.arg<std::string>("outputPath"), file_access(call.app())));
        });
  t.add(
      "compress_video", K::Async,
      {argument<std::string>("inputPath"), argument<std::string>("outputPath"), argument<std::uint32_t>("totalFrames")},
      [](CommandCall& call) {
        return CommandAnswer::from(compress_video(call.arg<std::string>("inputPath"),
                                                  call.arg<std::string>("outputPath"),
                                                  call.arg<std::uint32_t>("totalFrames"),
                                                  caller_emitter(call, "compress-progress"), file_access(call.app())));
      });
  t.add("mux_audio_with_edits", K::Async,
        {argument<std::string>("audioPath"), argument<std::string>("renderedVideoPath"),
         argument<std::string>("outputPath"), argument<AudioEditOptions>("editOptions")},
        [](CommandCall& call) {
          RemuxRequest request{call.arg<std::string>("audioPath"), call.arg<std::string>("renderedVideoPath"),
                               call.arg<std::string>("outputPath"), call.arg<AudioEditOptions>("editOptions"),
                               file_access(call.app())};
          return CommandAnswer::from(mux_audio_with_edits(request));
        });
  t.add("convert_to_gif", K::AsyncPool,
        {argument<std::string>("inputPath"), argument<std::string>("outputPath"),
         argument<std::uint32_t>("totalFrames"), argument<double>("durationSecs"), argument<bool>("deleteInput")},
        [](CommandCall& call) {
          App& app = call.app();
          const GifRequest request{call.arg<std::string>("inputPath"),
                                   call.arg<std::string>("outputPath"),
                                   call.arg<std::uint32_t>("totalFrames"),
                                   call.arg<double>("durationSecs"),
                                   call.arg<bool>("deleteInput"),
                                   call.window_label(),
                                   file_access(app)};
          GifEnvironment env;
          env.emit = caller_emitter(call, "gif-progress");
          env.start_task = [&app](std::function<void()> task) { app.runtime.post_blocking(std::move(task)); };
          return CommandAnswer::from(convert_to_gif(request, env));
        });
  t.add("cleanup_gif_source", K::Sync, {argument<std::string>("inputPath")}, [](CommandCall& call) {
    const Status cleaned = cleanup_gif_source(call.arg<std::string>("inputPath"), call.app().state.recordings_root);
    return CommandAnswer::from(cleaned);
  });
}

}  // namespace vantelor
