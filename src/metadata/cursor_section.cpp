#include "metadata/record_reader.h"
#include "metadata/sections.h"

#include <array>
#include <limits>

namespace vantelor {

namespace {

constexpr std::array<FieldSpec, 3> kCursorDataFields{{
    {"initial", Presence::Required}, {"changes", Presence::Required}, {"type_map", Presence::Required}}};
constexpr std::array<FieldSpec, 4> kCursorStateFields{{{"x", Presence::Required},
                                                       {"y", Presence::Required},
                                                       {"button_pressed", Presence::Required},
                                                       {"cursor_type", Presence::Required}}};
constexpr std::array<FieldSpec, 5> kCursorChangeFields{{{"t", Presence::Required},
                                                        {"x", Presence::Optional},
                                                        {"y", Presence::Optional},
                                                        {"button_pressed", Presence::Optional},
                                                        {"cursor_type", Presence::Optional}}};

std::uint64_t read_u64(const MsgHead& h) { return read_unsigned(h, std::numeric_limits<std::uint64_t>::max(), "u64"); }

template <class T, class Read>
void read_optional(std::optional<T>& out, const MsgHead& h, Read&& read) {
  if (h.kind == MsgKind::Nil) {
    out.reset();
  } else {
    out = read(h);
  }
}

}  // namespace

void encode_cursor_state(MsgpackWriter& w, const CursorState& v) {
  w.map(4);
  w.key("x");
  w.integer(v.x);
  w.key("y");
  w.integer(v.y);
  w.key("button_pressed");
  w.boolean(v.button_pressed);
  w.key("cursor_type");
  w.uinteger(v.cursor_type);
}

void encode_cursor_change(MsgpackWriter& w, const CursorChange& v) {
  w.map(1 + v.x.has_value() + v.y.has_value() + v.button_pressed.has_value() + v.cursor_type.has_value());
  w.key("t");
  w.f64(v.t);
  if (v.x) {
    w.key("x");
    w.integer(*v.x);
  }
  if (v.y) {
    w.key("y");
    w.integer(*v.y);
  }
  if (v.button_pressed) {
    w.key("button_pressed");
    w.boolean(*v.button_pressed);
  }
  if (v.cursor_type) {
    w.key("cursor_type");
    w.uinteger(*v.cursor_type);
  }
}

void encode_cursor_data(MsgpackWriter& w, const CursorDataV2& v) {
  w.map(3);
  w.key("initial");
  encode_cursor_state(w, v.initial);
  w.key("changes");
  w.array(static_cast<std::uint32_t>(v.changes.size()));
  for (const CursorChange& c : v.changes) encode_cursor_change(w, c);
  w.key("type_map");
  w.array(static_cast<std::uint32_t>(v.type_map.size()));
  for (const std::string& name : v.type_map) w.str(name);
}

CursorState decode_cursor_state(MsgpackReader& r, const MsgHead& head) {
  CursorState out;
  read_record(r, head, {"struct CursorState", kCursorStateFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.x = read_i32(h); break;
      case 1: out.y = read_i32(h); break;
      case 2: out.button_pressed = read_bool(h); break;
      case 3: out.cursor_type = read_u64(h); break;
    }
  });
  return out;
}

CursorChange decode_cursor_change(MsgpackReader& r, const MsgHead& head) {
  CursorChange out;
  read_record(r, head, {"struct CursorChange", kCursorChangeFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.t = read_f64(h); break;
      case 1: read_optional(out.x, h, read_i32); break;
      case 2: read_optional(out.y, h, read_i32); break;
      case 3: read_optional(out.button_pressed, h, read_bool); break;
      case 4: read_optional(out.cursor_type, h, read_u64); break;
    }
  });
  return out;
}

CursorDataV2 decode_cursor_data(MsgpackReader& r, const MsgHead& head) {
  CursorDataV2 out;
  read_record(r, head, {"struct CursorDataV2", kCursorDataFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.initial = decode_cursor_state(r, h); break;
      case 1:
        out.changes = read_list<CursorChange>(r, h, [&](const MsgHead& e) { return decode_cursor_change(r, e); });
        break;
      case 2: out.type_map = read_list<std::string>(r, h, [](const MsgHead& e) { return read_text(e); }); break;
    }
  });
  return out;
}

}  // namespace vantelor
