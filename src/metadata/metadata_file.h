#pragma once
// metadata/: what a capture records beside its video: "metadata.msgpack" (records,
// writer, reader), the legacy cursor-data loader and "track_sync.json".
// "metadata.msgpack": one RecordingMetadataV2 value, nothing around it. Written
// once at the end of a capture (through "metadata.msgpack.tmp" and a rename, so a
// crash never leaves a half-written file), read back by the editor's loaders.
#include "base/outcome.h"
#include "metadata/cursor_data.h"
#include "metadata/decode_error.h"
#include "metadata/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantelor {

inline constexpr const char* kMetadataFileName = "metadata.msgpack";

// The bytes of the whole file, or the writer's failure (its buffer could not grow).
Outcome<std::string> encode_metadata_v2(const RecordingMetadataV2& value);
// Bytes after the value are not looked at.
std::variant<RecordingMetadataV2, DecodeError> decode_metadata_v2(std::string_view bytes);
// The same file read for the editor's cursor alone: convert_v2_to_legacy of what
// decode_metadata_v2 gives, and the same error where it fails, but the changes
// are replayed into samples as they are read (an hour's list of changes is never
// held). The other sections are still read, and must be readable.
std::variant<CursorData, DecodeError> decode_metadata_cursor(std::string_view bytes);

// Encodes and stores the value as <folder>/metadata.msgpack. Answers the failure text.
Status write_metadata_file(const std::filesystem::path& folder, const RecordingMetadataV2& value);

// The whole contents of a file, or the cause of the failure ("... (os error N)").
Outcome<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace vantelor
