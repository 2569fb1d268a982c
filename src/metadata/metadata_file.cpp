#include "metadata/metadata_file.h"

#include "base/atomic_file.h"
#include "base/read_limits.h"
#include "base/regular_file.h"
#include "base/path_quote.h"

#include "metadata/record_reader.h"
#include "metadata/sections.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace vantelor {

namespace {

// The container with its cursor section replayed into full samples as it is read.
CursorData decode_cursor_of_metadata(MsgpackReader& r, const MsgHead& head) {
  RecordingMetadataV2 rest;
  CursorData out;
  read_record(r, head, field_table<RecordingMetadataV2>(), [&](std::size_t i, const MsgHead& h) {
    with_field<RecordingMetadataV2>(i, [&](auto member, auto...) {
      if constexpr (std::is_same_v<decltype(member), decltype(&RecordingMetadataV2::cursor)>) {
        out.snapshots = decode_cursor_snapshots(r, h);
      } else {
        read_field_into(rest, i, r, h);
      }
    });
  });
  const RecordingInfo& v = rest.recording;
  out.metadata = {v.video_width,      v.video_height,     v.capture_width,  v.capture_height,
                  v.capture_offset_x, v.capture_offset_y, v.editor_version, v.capture_mode};
  return out;
}

}  // namespace

Outcome<std::string> encode_metadata_v2(const RecordingMetadataV2& v) {
  try {
    return encode_with([&](MsgpackWriter& w) { write_msgpack<RecordingMetadataV2>(w, v); });
  } catch (const std::bad_alloc&) {
    return fail("the output buffer could not grow");
  } catch (const std::length_error&) {
    return fail("the output buffer could not grow");
  }
}

std::variant<RecordingMetadataV2, DecodeError> decode_metadata_v2(std::string_view bytes) {
  return decode_with(bytes, read_msgpack<RecordingMetadataV2>);
}

std::variant<CursorData, DecodeError> decode_metadata_cursor(std::string_view bytes) {
  return decode_with(bytes, decode_cursor_of_metadata);
}

Status write_metadata_file(const std::filesystem::path& folder, const RecordingMetadataV2& value) {
  auto encoded = encode_metadata_v2(value);
  if (!encoded) return fail("Failed to encode metadata: " + encoded.error());
  const std::filesystem::path target = folder / kMetadataFileName;
  const std::string temp_name = quoted_path(TempFile::path_beside(target));
  const auto write_failed = [&](const std::string& cause) { return fail("Failed to write " + temp_name + ": " + cause); };
  // Whatever fails, the temporary file goes with `temp`.
  auto temp = TempFile::create_beside(target);
  if (!temp) return write_failed(temp.error());
  if (auto s = temp->write_all(*encoded); !s) return write_failed(s.error());
  if (auto s = temp->sync_and_close(); !s) return write_failed(s.error());
  if (auto s = temp->commit(target); !s) return fail("Failed to move " + temp_name + " into place: " + s.error());
  return done();
}

Outcome<std::string> read_whole_file(const std::filesystem::path& path) {
  // The name comes from a capture folder anyone may have put a FIFO into.
  return read_regular_file(path, kCursorTrackFileLimit);
}

}  // namespace vantelor
