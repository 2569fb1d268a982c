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

namespace vantelor {

namespace {

constexpr std::array<FieldSpec, 5> kRecordingMetadataFields{{{"version", Presence::Required},
                                                    {"recording", Presence::Required},
                                                    {"cursor", Presence::Required},
                                                    {"keyboard", Presence::Optional},
                                                    {"audio", Presence::Optional}}};
constexpr std::array<FieldSpec, 11> kRecordingInfoFields{{{"video_width", Presence::Required},
                                                          {"video_height", Presence::Required},
                                                          {"capture_width", Presence::Required},
                                                          {"capture_height", Presence::Required},
                                                          {"capture_offset_x", Presence::Defaulted},
                                                          {"capture_offset_y", Presence::Defaulted},
                                                          {"fps", Presence::Required},
                                                          {"duration", Presence::Required},
                                                          {"created_at", Presence::Defaulted},
                                                          {"editor_version", Presence::Defaulted},
                                                          {"capture_mode", Presence::Defaulted}}};

std::uint32_t read_u32(const MsgHead& h) { return static_cast<std::uint32_t>(read_unsigned(h, 4294967295u, "u32")); }
std::optional<std::string> read_optional_text(const MsgHead& h) {
  if (h.kind == MsgKind::Nil) return std::nullopt;
  return read_text(h);
}

// The container's fields in the order they come; the cursor section goes to
// cursor(r, head), so one reader keeps the changes and another replays them.
template <class Cursor>
void read_metadata(MsgpackReader& r, const MsgHead& head, RecordingMetadataV2& out, Cursor&& cursor) {
  read_record(r, head, {"struct RecordingMetadataV2", kRecordingMetadataFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.version = read_u32(h); break;
      case 1: out.recording = decode_recording_info(r, h); break;
      case 2: cursor(r, h); break;
      case 3:
        if (h.kind == MsgKind::Nil) {
          out.keyboard.reset();
        } else {
          out.keyboard = decode_keyboard_data(r, h);
        }
        break;
      case 4: out.audio = decode_audio_data(r, h); break;
    }
  });
}

RecordingMetadataV2 decode_metadata(MsgpackReader& r, const MsgHead& head) {
  RecordingMetadataV2 out;
  read_metadata(r, head, out, [&](MsgpackReader& rr, const MsgHead& h) { out.cursor = decode_cursor_data(rr, h); });
  return out;
}

CursorData decode_cursor_of_metadata(MsgpackReader& r, const MsgHead& head) {
  RecordingMetadataV2 rest;
  CursorData out;
  read_metadata(r, head, rest, [&](MsgpackReader& rr, const MsgHead& h) { out.snapshots = decode_cursor_snapshots(rr, h); });
  const RecordingInfo& v = rest.recording;
  out.metadata = {v.video_width,      v.video_height,     v.capture_width,  v.capture_height,
                  v.capture_offset_x, v.capture_offset_y, v.editor_version, v.capture_mode};
  return out;
}

// Writes all bytes and flushes them to the disk before the rename makes them visible.
}  // namespace

void encode_recording_info(MsgpackWriter& w, const RecordingInfo& v) {
  w.map(8 + v.created_at.has_value() + v.editor_version.has_value() + v.capture_mode.has_value());
  w.key("video_width");
  w.uinteger(v.video_width);
  w.key("video_height");
  w.uinteger(v.video_height);
  w.key("capture_width");
  w.integer(v.capture_width);
  w.key("capture_height");
  w.integer(v.capture_height);
  w.key("capture_offset_x");
  w.integer(v.capture_offset_x);
  w.key("capture_offset_y");
  w.integer(v.capture_offset_y);
  w.key("fps");
  w.uinteger(v.fps);
  w.key("duration");
  w.f64(v.duration);
  if (v.created_at) {
    w.key("created_at");
    w.str(*v.created_at);
  }
  if (v.editor_version) {
    w.key("editor_version");
    w.str(*v.editor_version);
  }
  if (v.capture_mode) {
    w.key("capture_mode");
    w.str(*v.capture_mode);
  }
}

RecordingInfo decode_recording_info(MsgpackReader& r, const MsgHead& head) {
  RecordingInfo out;
  read_record(r, head, {"struct RecordingInfo", kRecordingInfoFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.video_width = read_u32(h); break;
      case 1: out.video_height = read_u32(h); break;
      case 2: out.capture_width = read_i32(h); break;
      case 3: out.capture_height = read_i32(h); break;
      case 4: out.capture_offset_x = read_i32(h); break;
      case 5: out.capture_offset_y = read_i32(h); break;
      case 6: out.fps = read_u32(h); break;
      case 7: out.duration = read_f64(h); break;
      case 8: out.created_at = read_optional_text(h); break;
      case 9: out.editor_version = read_optional_text(h); break;
      case 10: out.capture_mode = read_optional_text(h); break;
    }
  });
  return out;
}

Outcome<std::string> encode_metadata_v2(const RecordingMetadataV2& v) {
  try {
    return encode_with([&](MsgpackWriter& w) {
      w.map(3 + v.keyboard.has_value() + v.audio.has_value());
      w.key("version");
      w.uinteger(v.version);
      w.key("recording");
      encode_recording_info(w, v.recording);
      w.key("cursor");
      encode_cursor_data(w, v.cursor);
      if (v.keyboard) {
        w.key("keyboard");
        encode_keyboard_data(w, *v.keyboard);
      }
      if (v.audio) {
        w.key("audio");
        encode_audio_data(w, *v.audio);
      }
    });
  } catch (const std::bad_alloc&) {
    return fail("the output buffer could not grow");
  } catch (const std::length_error&) {
    return fail("the output buffer could not grow");
  }
}

std::variant<RecordingMetadataV2, DecodeError> decode_metadata_v2(std::string_view bytes) {
  return decode_with(bytes, decode_metadata);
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
