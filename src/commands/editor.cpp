#include "app/app.h"
#include "app/app_state.h"
#include "autozoom/log_target.h"
#include "autozoom/zoom_regions.h"
#include "commands/commands.h"
#include "config/recording_id.h"
#include "commands/records.h"
#include "metadata/keyboard_json.h"
#include "metadata/metadata_file.h"
#include "metadata/cursor_data_loader.h"
#include "session/capture_folder.h"

#include <optional>

namespace vantelor {

namespace {

// The capture folder checked and held for the reads of one command: a link
// swapped in for it later leads none of them out of the recordings root. A
// missing folder reads as one without files.
Outcome<std::filesystem::path> held_folder(CommandCall& call, const std::string& id,
                                           std::optional<CaptureFolder>& held) {
  auto opened = CaptureFolder::open_if_present(call.app().state.recordings_root, id);
  if (!opened) return fail(opened.error());
  held = std::move(*opened);
  return held ? held->path() : call.app().state.recordings_root / id;
}

bool metadata_present(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(folder / kMetadataFileName, ec));
}

// The loader's own text stays in the log: the editor shows one sentence for every
// capture without usable cursor data.
CommandAnswer analyze_cursor(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  EDITOR_LOG_INFO("Analyzing cursor for recording: {}", id);
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  std::optional<CaptureFolder> held;
  const auto folder = held_folder(call, id, held);
  if (!folder) return CommandAnswer::error(folder.error());
  auto loaded = load_cursor_snapshots(*folder);
  if (!loaded) {
    EDITOR_LOG_WARN("Failed to load cursor data for {}: {}", id, loaded.error());
    return CommandAnswer::error("No cursor data found. This recording may not have cursor tracking enabled.");
  }
  const CursorMetadata& m = loaded->metadata;
  EDITOR_LOG_INFO("Loaded {} cursor positions (video: {}x{})", loaded->snapshots.size(), m.video_width, m.video_height);
  const auto regions = generate_zoom_regions(loaded->snapshots, static_cast<float>(m.video_width),
                                             static_cast<float>(m.video_height));
  EDITOR_LOG_INFO("Generated {} zoom regions from cursor analysis", regions.size());
  return CommandAnswer::ok(to_json_value(regions));
}

// A capture without cursor data gives the default data, so the editor opens either
// way; a metadata file that is there but cannot be read is answered as the failure
// it is, with its cause, rather than as an empty track of made-up size.
CommandAnswer load_cursor_data(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  // The answer is the reply's text, written straight from the samples: an hour of
  // them is 20 MB of JSON, which a JSON tree would take several times over.
  std::optional<CaptureFolder> held;
  const auto folder = held_folder(call, id, held);
  if (!folder) return CommandAnswer::error(folder.error());
  auto loaded = load_cursor_data_text(*folder);
  if (loaded) {
    const CursorMetadata& m = loaded->metadata;
    EDITOR_LOG_INFO("Loaded {} cursor positions for recording {} (video: {}x{}, capture: {}x{})", loaded->snapshots, id,
             m.video_width, m.video_height, m.capture_width, m.capture_height);
    return CommandAnswer::json_text(std::move(loaded->json));
  }
  if (metadata_present(*folder)) {
    EDITOR_LOG_WARN("Failed to load cursor data for recording {}: {}", id, loaded.error());
    return CommandAnswer::error(loaded.error());
  }
  EDITOR_LOG_WARN("No cursor data found for recording {}: {}. Returning empty data.", id, loaded.error());
  return CommandAnswer::json_text(cursor_data_to_json(CursorData{}));
}

CommandAnswer load_keyboard_data(CommandCall& call) {
  const auto id = call.arg<std::string>("recordingId");
  if (auto valid = validate_recording_id(id); !valid) return CommandAnswer::error(valid.error());
  std::optional<CaptureFolder> held;
  const auto folder = held_folder(call, id, held);
  if (!folder) return CommandAnswer::error(folder.error());
  const std::filesystem::path path = *folder / kMetadataFileName;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    EDITOR_LOG_INFO("No metadata.msgpack found for recording {}, no keyboard data available", id);
    return CommandAnswer::ok(nullptr);
  }
  auto bytes = read_whole_file(path);
  if (!bytes) return CommandAnswer::error("Failed to read metadata.msgpack: " + bytes.error());
  auto decoded = decode_metadata_v2(*bytes);
  if (auto* e = std::get_if<DecodeError>(&decoded)) {
    return CommandAnswer::error("Failed to parse metadata.msgpack: " + e->message);
  }
  const auto& metadata = std::get<RecordingMetadataV2>(decoded);
  if (!metadata.keyboard) {
    EDITOR_LOG_INFO("No keyboard data in metadata for recording {}", id);
    return CommandAnswer::ok(nullptr);
  }
  EDITOR_LOG_INFO("Loaded {} keyboard events for recording {}", metadata.keyboard->events.size(), id);
  return CommandAnswer::ok(keyboard_data_to_json_value(*metadata.keyboard));
}

}  // namespace

void register_editor_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("analyze_cursor", K::Async, {argument<std::string>("recordingId")}, analyze_cursor);
  t.add("load_cursor_data", K::Async, {argument<std::string>("recordingId")}, load_cursor_data);
  t.add("load_keyboard_data", K::Async, {argument<std::string>("recordingId")}, load_keyboard_data);
}

}  // namespace vantelor
