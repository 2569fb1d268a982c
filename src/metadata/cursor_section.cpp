#include "metadata/record_reader.h"
#include "metadata/sections.h"

#include "platform/input/cursor_shape.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace vantelor {

namespace {

// An integer in a positive or negative fixint or an 8-, 16- or 32-bit form, read at
// p when it is complete before end; the signed forms only when signed_forms.
inline bool read_common_integer(const unsigned char*& p, const unsigned char* end, bool signed_forms,
                                std::int64_t& v) {
  const unsigned char m = *p;
  if (m <= 0x7f) {
    v = m;
    ++p;
    return true;
  }
  if (m >= 0xe0) {
    if (!signed_forms) return false;
    v = static_cast<std::int8_t>(m);
    ++p;
    return true;
  }
  int width = 0;
  switch (m) {
    case 0xcc: case 0xd0: width = 1; break;
    case 0xcd: case 0xd1: width = 2; break;
    case 0xce: case 0xd2: width = 4; break;
    default: return false;
  }
  const bool is_signed = m >= 0xd0;
  if ((is_signed && !signed_forms) || end - p <= width) return false;
  std::uint64_t u = 0;
  for (int k = 1; k <= width; ++k) u = (u << 8) | p[k];
  p += 1 + width;
  if (!is_signed) {
    v = static_cast<std::int64_t>(u);
  } else if (width == 1) {
    v = static_cast<std::int8_t>(u);
  } else if (width == 2) {
    v = static_cast<std::int16_t>(u);
  } else {
    v = static_cast<std::int32_t>(u);
  }
  return true;
}

// Which field a fixstr key names: 0 "t", 1 "x", 2 "y", 3 "button_pressed",
// 4 "cursor_type"; 5 for any other.
inline unsigned common_field(const unsigned char* name, std::size_t length) {
  switch (length) {
    case 1: return name[0] == 't' ? 0 : name[0] == 'x' ? 1 : name[0] == 'y' ? 2 : 5;
    case 11: return std::memcmp(name, "cursor_type", 11) == 0 ? 4 : 5;
    case 14: return std::memcmp(name, "button_pressed", 14) == 0 ? 3 : 5;
    default: return 5;
  }
}

// The form the capture's writer gives every change, read straight from the bytes:
// a map of at most five entries under fixstr names, "t" a float 64, "x" and "y"
// integers within i32, "button_pressed" a boolean, "cursor_type" an unsigned
// integer, any of the last four nil. An hour holds 216,000 changes, and the general
// reader takes several times as long over them. Anything else (another form, a
// fault, a duplicate, a missing "t", too little input) answers false having read
// nothing, and the general reader decides, with its own error where there is one.
bool read_common_change(MsgpackReader& r, CursorChange& out) {
  const std::string_view bytes = r.unread();
  const auto* const start = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = start + bytes.size();
  const unsigned char* p = start;
  if (p == end || *p < 0x81 || *p > 0x85 || !r.can_enter()) return false;
  const unsigned entries = *p++ & 0x0f;
  unsigned seen = 0;
  for (unsigned e = 0; e < entries; ++e) {
    if (p == end || *p < 0xa1 || *p > 0xae) return false;
    const std::size_t length = *p & 0x1f;
    // The name, and at least one byte of the value after it.
    if (static_cast<std::size_t>(end - p) <= length + 1) return false;
    const unsigned field = common_field(p + 1, length);
    p += 1 + length;
    if (field == 5 || (seen & (1u << field))) return false;
    seen |= 1u << field;
    if (field == 0) {
      if (*p != 0xcb || end - p < 9) return false;
      std::uint64_t bits = 0;
      for (int k = 1; k <= 8; ++k) bits = (bits << 8) | p[k];
      std::memcpy(&out.t, &bits, 8);
      p += 9;
      continue;
    }
    if (*p == 0xc0) {  // nil: the field stays absent
      ++p;
      continue;
    }
    if (field == 3) {
      if (*p != 0xc2 && *p != 0xc3) return false;
      out.button_pressed = *p++ == 0xc3;
      continue;
    }
    std::int64_t v = 0;
    if (field == 4) {
      if (!read_common_integer(p, end, false, v)) return false;
      out.cursor_type = static_cast<std::uint64_t>(v);
      continue;
    }
    if (!read_common_integer(p, end, true, v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
      return false;
    }
    (field == 1 ? out.x : out.y) = static_cast<std::int32_t>(v);
  }
  if (!(seen & 1u)) return false;
  r.advance(static_cast<std::size_t>(p - start));
  return true;
}

// Reads the list of changes whose head was just read, as read_list would, handing
// each change to take(change) in order.
template <class Take>
void read_changes(MsgpackReader& r, const MsgHead& head, Take&& take) {
  const auto general = [&](const MsgHead& e) { return read_msgpack<CursorChange>(r, e); };
  if (head.kind != MsgKind::Array) {
    for (const CursorChange& c : read_list<CursorChange>(r, head, general)) take(c);
    return;
  }
  for (std::uint32_t k = 0; k < head.length; ++k) {
    CursorChange change;
    if (!read_common_change(r, change)) change = general(r.read_head());
    take(change);
  }
  r.leave();
}

// The replay of convert_v2_to_legacy made while the changes are read, in whatever
// order the section's keys come: a value the initial state supplies (the fields no
// change has set yet, the shape before the first change of shape) is filled in once
// the whole section has been read, and shapes go through the type map then too.
class ChangeReplay {
 public:
  explicit ChangeReplay(std::size_t expected) {
    snapshots_.reserve(expected + 1);
    snapshots_.push_back({});  // the initial state, at 0.0
  }

  void add(const CursorChange& c) {
    CursorSnapshot s = snapshots_.back();
    const std::size_t at = snapshots_.size();
    s.timestamp = c.t;
    if (c.x) {
      s.x = *c.x;
      if (x_from_ == kNone) x_from_ = at;
    }
    if (c.y) {
      s.y = *c.y;
      if (y_from_ == kNone) y_from_ = at;
    }
    if (c.button_pressed) {
      s.button_pressed = *c.button_pressed;
      if (pressed_from_ == kNone) pressed_from_ = at;
    }
    if (c.cursor_type) shape_runs_.push_back({at, *c.cursor_type});
    snapshots_.push_back(s);
  }

  std::vector<CursorSnapshot> finish(const CursorState& initial, const std::vector<std::string>& type_map) && {
    const std::size_t n = snapshots_.size();
    for (std::size_t i = 0; i < std::min(x_from_, n); ++i) snapshots_[i].x = initial.x;
    for (std::size_t i = 0; i < std::min(y_from_, n); ++i) snapshots_[i].y = initial.y;
    for (std::size_t i = 0; i < std::min(pressed_from_, n); ++i) snapshots_[i].button_pressed = initial.button_pressed;
    std::vector<CursorShape> shapes;
    shapes.reserve(type_map.size());
    for (const std::string& name : type_map) shapes.push_back(static_cast<CursorShape>(cursor_shape_index(name)));
    const auto shape = [&](std::uint64_t index) { return index < shapes.size() ? shapes[index] : CursorShape::Arrow; };
    std::size_t from = 0;
    CursorShape current = shape(initial.cursor_type);
    for (const auto& [at, index] : shape_runs_) {
      for (std::size_t i = from; i < at; ++i) snapshots_[i].cursor_type = current;
      from = at;
      current = shape(index);
    }
    for (std::size_t i = from; i < n; ++i) snapshots_[i].cursor_type = current;
    return std::move(snapshots_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<CursorSnapshot> snapshots_;
  std::size_t x_from_ = kNone;  // the first snapshot whose x a change gave
  std::size_t y_from_ = kNone;
  std::size_t pressed_from_ = kNone;
  std::vector<std::pair<std::size_t, std::uint64_t>> shape_runs_;  // (first snapshot, type index) per change of shape
};

}  // namespace

std::vector<CursorChange> MsgpackCodec<std::vector<CursorChange>>::read(MsgpackReader& r, const MsgHead& head) {
  std::vector<CursorChange> out;
  if (head.kind == MsgKind::Array) out.reserve(std::min<std::size_t>(head.length, r.remaining()));
  read_changes(r, head, [&](const CursorChange& c) { out.push_back(c); });
  return out;
}

std::vector<CursorSnapshot> decode_cursor_snapshots(MsgpackReader& r, const MsgHead& head) {
  CursorDataV2 rest;  // the initial state and the type map; the changes go to the replay
  std::optional<ChangeReplay> replay;
  read_record(r, head, field_table<CursorDataV2>(), [&](std::size_t i, const MsgHead& h) {
    with_field<CursorDataV2>(i, [&](auto member, auto...) {
      if constexpr (std::is_same_v<decltype(member), decltype(&CursorDataV2::changes)>) {
        replay.emplace(h.kind == MsgKind::Array ? std::min<std::size_t>(h.length, r.remaining()) : 0);
        read_changes(r, h, [&](const CursorChange& c) { replay->add(c); });
      } else {
        read_field_into(rest, i, r, h);
      }
    });
  });
  // read_record has thrown unless all three fields were there.
  return std::move(*replay).finish(rest.initial, rest.type_map);
}

}  // namespace vantelor
