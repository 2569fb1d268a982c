#pragma once
// The writers and readers of each record of "metadata.msgpack". A writer appends
// its record to the container's buffer; a reader continues on the container's
// input from the head of its value. The container (metadata_file.h) calls them.
#include "metadata/cursor_data.h"
#include "metadata/msgpack_reader.h"
#include "metadata/msgpack_writer.h"
#include "metadata/types.h"

#include <utility>
#include <variant>

namespace vantelor {

void encode_cursor_data(MsgpackWriter& w, const CursorDataV2& v);
void encode_cursor_state(MsgpackWriter& w, const CursorState& v);
void encode_cursor_change(MsgpackWriter& w, const CursorChange& v);
CursorDataV2 decode_cursor_data(MsgpackReader& r, const MsgHead& head);
CursorState decode_cursor_state(MsgpackReader& r, const MsgHead& head);
CursorChange decode_cursor_change(MsgpackReader& r, const MsgHead& head);
// The cursor section as full samples, replayed as its changes are read: what
// convert_v2_to_legacy makes of decode_cursor_data's record, with the same errors,
// but without keeping the list of changes.
std::vector<CursorSnapshot> decode_cursor_snapshots(MsgpackReader& r, const MsgHead& head);

void encode_keyboard_data(MsgpackWriter& w, const KeyboardData& v);
void encode_keyboard_event(MsgpackWriter& w, const KeyboardEvent& v);
void encode_key_modifiers(MsgpackWriter& w, const KeyModifiers& v);
KeyboardData decode_keyboard_data(MsgpackReader& r, const MsgHead& head);
KeyboardEvent decode_keyboard_event(MsgpackReader& r, const MsgHead& head);
KeyEventType decode_key_event_type(MsgpackReader& r, const MsgHead& head);
std::optional<KeyModifiers> decode_key_modifiers(MsgpackReader& r, const MsgHead& head);

void encode_audio_data(MsgpackWriter& w, const AudioData& v);
void encode_audio_track_info(MsgpackWriter& w, const AudioTrackInfo& v);
std::optional<AudioData> decode_audio_data(MsgpackReader& r, const MsgHead& head);
AudioTrackInfo decode_audio_track_info(MsgpackReader& r, const MsgHead& head);
AudioTrackType decode_audio_track_type(MsgpackReader& r, const MsgHead& head);

void encode_recording_info(MsgpackWriter& w, const RecordingInfo& v);
RecordingInfo decode_recording_info(MsgpackReader& r, const MsgHead& head);

// Runs one reader over a whole buffer, catching its error: the form every public
// decode takes, and what tests use to read a single record.
template <class Decode>
auto decode_with(std::string_view bytes, Decode&& decode)
    -> std::variant<decltype(decode(std::declval<MsgpackReader&>(), std::declval<const MsgHead&>())), DecodeError> {
  try {
    MsgpackReader r(bytes);
    const MsgHead head = r.read_head();
    return decode(r, head);
  } catch (DecodeError& e) {
    return std::move(e);
  }
}

// Runs one writer into a fresh buffer.
template <class Encode>
std::string encode_with(Encode&& encode) {
  MsgpackBuffer buffer;
  MsgpackWriter w(buffer);
  encode(w);
  return std::move(buffer.bytes);
}

}  // namespace vantelor
