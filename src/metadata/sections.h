#pragma once
// The records of "metadata.msgpack" in and out of the container's bytes: every
// record goes through its declared fields (msgpack_codec.h); only the cursor's
// changes have a reader of their own, for their common form, and a replay that
// turns them into full samples as they are read (cursor_section.cpp).
#include "metadata/cursor_data.h"
#include "metadata/msgpack_codec.h"
#include "metadata/msgpack_reader.h"
#include "metadata/msgpack_writer.h"
#include "metadata/types.h"

#include <utility>
#include <variant>
#include <vector>

namespace vantelor {

// An hour holds 216,000 changes: their list is read straight from the bytes where
// they take the writer's own form, and through the general rules otherwise.
template <>
struct MsgpackCodec<std::vector<CursorChange>> {
  static void write(MsgpackWriter& w, const std::vector<CursorChange>& v) {
    w.array(static_cast<std::uint32_t>(v.size()));
    for (const CursorChange& c : v) write_msgpack<CursorChange>(w, c);
  }
  static std::vector<CursorChange> read(MsgpackReader& r, const MsgHead& head);
};

// The cursor section as full samples, replayed as its changes are read: what
// convert_v2_to_legacy makes of the CursorDataV2 record, with the same errors,
// but without keeping the list of changes.
std::vector<CursorSnapshot> decode_cursor_snapshots(MsgpackReader& r, const MsgHead& head);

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
