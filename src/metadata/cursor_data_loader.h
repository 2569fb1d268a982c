#pragma once
// A capture folder's cursor as full samples, for the editor and the auto-zoom:
// from "metadata.msgpack" (the change-based record replayed into one sample per
// change), or, when that is missing or unreadable, from the older
// "cursor_data.json" (a CursorData, or a bare list of samples).
#include "base/outcome.h"
#include "metadata/cursor_data.h"
#include "metadata/types.h"

#include <filesystem>
#include <string>

namespace vantelor {

Outcome<CursorData> load_cursor_snapshots(const std::filesystem::path& folder);

// The same samples as load_cursor_snapshots, as the editor's JSON text: byte for
// byte the dump of cursor_data_to_json_value of what it answers, written straight
// from the samples (CursorJsonWriter), with no JSON tree in between.
struct CursorDataText {
  CursorMetadata metadata;
  std::size_t snapshots = 0;
  std::string json;
};
Outcome<CursorDataText> load_cursor_data_text(const std::filesystem::path& folder);

// Replays the initial state and the changes; shapes through the file's own type map.
CursorData convert_v2_to_legacy(const RecordingMetadataV2& metadata);

}  // namespace vantelor
