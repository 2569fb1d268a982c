#include "app/app.h"
#include "app/app_state.h"
#include "app/runtime.h"
#include "base/utf8.h"
#include "base/url_codec.h"
#include "commands/commands.h"
#include "config/recording_id.h"
#include "session/recording_session.h"
#include "session/webcam_upload.h"
#include "base/log_text.h"
#include "base/logger.h"

namespace vantelor {

namespace {

// Refuses the first invalid UTF-8 sequence, worded as a decoder reports it.
Status check_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t bad = 0;
    const auto ch = decode_utf8_char(s, i, &bad);
    if (!ch) return fail("invalid utf-8 sequence of " + std::to_string(bad) + " bytes from index " + std::to_string(i));
    i += ch->length;
  }
  return done();
}

// Uploads go only into a capture this process has just stopped: the id comes
// from a page, and any other folder is not the page's to write.
Status check_upload_target(App& app, const std::string& id) {
  if (recording_was_stopped(app, id)) return done();
  return fail("Webcam upload refused: " + id + " is not a capture that was just stopped");
}

CommandAnswer append_chunk(CommandCall& c, const WebcamUploadSettings& settings) {
  const CommandRequest& request = c.request();
  // A raw body is written from the request itself: slices are megabytes each.
  std::string from_list;
  const std::string* bytes = &from_list;
  if (const auto* raw = std::get_if<RawBody>(&request.body)) {
    bytes = &raw->bytes;
  } else {
    try {
      const Bytes list = decode_value<Bytes>(std::get<Json>(request.body), &request.buffers);
      from_list.assign(list.begin(), list.end());
    } catch (const DecodeFailure& failure) {
      return CommandAnswer::error("append_webcam_chunk expects a binary body: " + failure.reason);
    }
  }
  auto header = read_required_header(request.headers, "x-recording-id");
  if (!header) return CommandAnswer::error(header.error());
  const std::string id = percent_decode_lenient(*header);
  if (auto utf8 = check_utf8(id); !utf8) return CommandAnswer::error("Invalid x-recording-id header: " + utf8.error());
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  auto offset_header = read_required_header(request.headers, "x-chunk-offset");
  if (!offset_header) return CommandAnswer::error(offset_header.error());
  auto offset = parse_chunk_offset(*offset_header);
  if (!offset) return CommandAnswer::error(offset.error());
  if (auto allowed = check_upload_target(c.app(), id); !allowed) return CommandAnswer::error(allowed.error());
  const auto upload = c.app().state.recordings_root / id / "webcam_upload.part";
  auto written = c.app().runtime.run_blocking([&] {
    return append_webcam_chunk_blocking(upload, *offset, *bytes, settings.max_bytes);
  });
  if (!written) return CommandAnswer::error(written.error());
  return CommandAnswer::ok();
}

CommandAnswer save_blob(CommandCall& c, const WebcamUploadSettings& settings) {
  const auto id = c.arg<std::string>("recordingId");
  const auto mime_type = c.arg<std::string>("mimeType");
  const auto total_bytes = c.arg<std::uint64_t>("totalBytes");
  const auto offset_ms = c.arg<std::optional<std::int64_t>>("webcamStartOffsetMs");
  // Both texts come from the page and are logged before anything checks them.
  LOG_INFO("[WEBCAM_BLOB] Saving webcam blob for recording {}, mime_type: {}, data_len: {}, offset_ms: {}",
           log_text(id), log_text(mime_type), total_bytes, offset_ms ? std::to_string(*offset_ms) : "None");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  if (auto allowed = check_upload_target(c.app(), id); !allowed) return CommandAnswer::error(allowed.error());
  if (total_bytes > settings.max_bytes) {
    return CommandAnswer::error("Webcam upload is larger than the limit of " + std::to_string(settings.max_bytes) +
                                " bytes");
  }
  const auto folder = c.app().state.recordings_root / id;
  auto saved = c.app().runtime.run_blocking(
      [&] { return save_webcam_video(folder, mime_type, total_bytes, offset_ms); });
  return CommandAnswer::from(saved);
}

}  // namespace

void register_webcam_commands(CommandTable& t) {
  using K = CommandKind;
  const WebcamUploadSettings settings;
  t.add("append_webcam_chunk", K::AsyncPool, CommandArguments::raw(),
        [settings](CommandCall& c) { return append_chunk(c, settings); });
  t.add("save_webcam_blob", K::AsyncPool,
        {argument<std::string>("recordingId"), argument<std::string>("mimeType"), argument<std::uint64_t>("totalBytes"),
         argument<std::optional<std::int64_t>>("webcamStartOffsetMs")},
        [settings](CommandCall& c) { return save_blob(c, settings); });
}

}  // namespace vantelor
