#include "metadata/cursor_data_loader.h"
#include "base/path_quote.h"

#include "metadata/metadata_file.h"
#include "metadata/msgpack_reader.h"
#include "base/logger.h"

namespace vantelor {

namespace {

bool present(const std::filesystem::path& p) {
  std::error_code ec;
  const auto st = std::filesystem::status(p, ec);
  return !ec && std::filesystem::exists(st);
}

CursorShape shape_of(const std::vector<std::string>& type_map, std::uint64_t n) {
  if (n >= type_map.size()) return CursorShape::Arrow;
  return static_cast<CursorShape>(cursor_shape_index(type_map[n]));
}

Outcome<CursorData> load_legacy_cursor_file(const std::filesystem::path& legacy_path);

}  // namespace

CursorData convert_v2_to_legacy(const RecordingMetadataV2& v) {
  CursorData out;
  const RecordingInfo& r = v.recording;
  out.metadata = {r.video_width,      r.video_height,     r.capture_width,  r.capture_height,
                  r.capture_offset_x, r.capture_offset_y, r.editor_version, r.capture_mode};
  const CursorDataV2& c = v.cursor;
  out.snapshots.reserve(c.changes.size() + 1);
  CursorSnapshot s{0.0, c.initial.x, c.initial.y, c.initial.button_pressed, shape_of(c.type_map, c.initial.cursor_type)};
  out.snapshots.push_back(s);
  for (const CursorChange& ch : c.changes) {
    s.timestamp = ch.t;
    if (ch.x) s.x = *ch.x;
    if (ch.y) s.y = *ch.y;
    if (ch.button_pressed) s.button_pressed = *ch.button_pressed;
    if (ch.cursor_type) s.cursor_type = shape_of(c.type_map, *ch.cursor_type);
    out.snapshots.push_back(s);
  }
  return out;
}

Outcome<CursorData> load_cursor_snapshots(const std::filesystem::path& folder) {
  const std::filesystem::path metadata_path = folder / kMetadataFileName;
  const std::filesystem::path legacy_path = folder / kLegacyCursorFileName;
  const bool has_metadata = present(metadata_path);
  const bool has_legacy = present(legacy_path);
  LOG_INFO("Looking for cursor data in: {} (msgpack: {}, json: {})", quoted_path(folder), has_metadata, has_legacy);

  std::string failure;
  if (has_metadata) {
    LOG_INFO("Loading V2 metadata from: {}", quoted_path(metadata_path));
    auto bytes = read_whole_file(metadata_path);
    if (!bytes) {
      failure = "Failed to read " + std::string(kMetadataFileName) + ": " + bytes.error();
    } else {
      // Replayed as it is decoded: the hour's list of changes is never held.
      auto decoded = decode_metadata_cursor(*bytes);
      if (auto* e = std::get_if<DecodeError>(&decoded)) {
        failure = "Failed to parse " + std::string(kMetadataFileName) + ": " + e->message;
      } else {
        auto& data = std::get<CursorData>(decoded);
        const std::size_t changes = data.snapshots.size() - 1;
        LOG_INFO("Loaded V2 cursor data (MessagePack): 1 initial + {} changes from {}", changes,
                 metadata_path.string());
        LOG_INFO("Converted V2 to legacy format: {} snapshots from {} changes", data.snapshots.size(), changes);
        return std::move(data);
      }
    }
    LOG_ERROR("Failed to load V2 metadata from {}: {}", quoted_path(metadata_path), failure);
  }

  if (!has_legacy) {
    LOG_WARN("No cursor data found in: {}", quoted_path(folder));
    // A file that is there but cannot be read is not the same as none: say why.
    if (has_metadata) return fail(failure);
    return fail("No cursor data found in " + quoted_path(folder));
  }
  auto legacy = load_legacy_cursor_file(legacy_path);
  // The damaged metadata file is the cause the user can act on, not its fallback.
  if (!legacy && has_metadata) return fail(failure);
  return legacy;
}

namespace {

Outcome<CursorData> load_legacy_cursor_file(const std::filesystem::path& legacy_path) {
  LOG_INFO("Loading legacy cursor data from: {}", quoted_path(legacy_path));
  auto text = read_whole_file(legacy_path);
  if (!text) return fail(text.error());
  const std::string& json = *text;
  if (const std::size_t fault = utf8_fault(json); fault != std::string_view::npos) {
    return fail("stream did not contain valid UTF-8 (invalid sequence at byte " + std::to_string(fault) + ")");
  }
  auto full = parse_cursor_data_json(json);
  if (full) return std::move(*full);
  // Older captures wrote only the list of samples; the first error is dropped.
  auto bare = parse_cursor_snapshots_json(json);
  if (!bare) return fail(bare.error());
  CursorData data;
  data.snapshots = std::move(*bare);
  return data;
}

}  // namespace

Outcome<CursorDataText> load_cursor_data_text(const std::filesystem::path& folder) {
  auto loaded = load_cursor_snapshots(folder);
  if (!loaded) return fail(loaded.error());
  return CursorDataText{loaded->metadata, loaded->snapshots.size(), cursor_data_to_json(*loaded)};
}

}  // namespace vantelor
