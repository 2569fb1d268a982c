#include "metadata/record_reader.h"
#include "metadata/sections.h"

#include <array>

namespace vantelor {

namespace {

constexpr std::array<FieldSpec, 1> kKeyboardDataFields{{{"events", Presence::Required}}};
constexpr std::array<FieldSpec, 4> kKeyboardEventFields{{{"t", Presence::Required},
                                                         {"key", Presence::Required},
                                                         {"type", Presence::Required},
                                                         {"modifiers", Presence::Optional}}};
constexpr std::array<FieldSpec, 4> kKeyModifierFields{{{"shift", Presence::Defaulted},
                                                       {"ctrl", Presence::Defaulted},
                                                       {"alt", Presence::Defaulted},
                                                       {"meta", Presence::Defaulted}}};
constexpr std::array<const char*, 2> kKeyEventTypeNames{"down", "up"};

}  // namespace

const char* key_event_type_name(KeyEventType t) { return kKeyEventTypeNames[static_cast<std::size_t>(t)]; }

void encode_key_modifiers(MsgpackWriter& w, const KeyModifiers& v) {
  w.map(v.shift + v.ctrl + v.alt + v.meta);
  if (v.shift) {
    w.key("shift");
    w.boolean(true);
  }
  if (v.ctrl) {
    w.key("ctrl");
    w.boolean(true);
  }
  if (v.alt) {
    w.key("alt");
    w.boolean(true);
  }
  if (v.meta) {
    w.key("meta");
    w.boolean(true);
  }
}

void encode_keyboard_event(MsgpackWriter& w, const KeyboardEvent& v) {
  w.map(v.modifiers ? 4 : 3);
  w.key("t");
  w.f64(v.t);
  w.key("key");
  w.str(v.key);
  w.key("type");
  w.str(key_event_type_name(v.type));
  if (v.modifiers) {
    w.key("modifiers");
    encode_key_modifiers(w, *v.modifiers);
  }
}

void encode_keyboard_data(MsgpackWriter& w, const KeyboardData& v) {
  w.map(1);
  w.key("events");
  w.array(static_cast<std::uint32_t>(v.events.size()));
  for (const KeyboardEvent& e : v.events) encode_keyboard_event(w, e);
}

KeyEventType decode_key_event_type(MsgpackReader& r, const MsgHead& head) {
  return static_cast<KeyEventType>(read_variant(r, head, kKeyEventTypeNames, "enum KeyEventType"));
}

std::optional<KeyModifiers> decode_key_modifiers(MsgpackReader& r, const MsgHead& head) {
  if (head.kind == MsgKind::Nil) return std::nullopt;
  KeyModifiers out;
  read_record(r, head, {"struct KeyModifiers", kKeyModifierFields}, [&](std::size_t i, const MsgHead& h) {
    const bool flag = read_bool(h);
    switch (i) {
      case 0: out.shift = flag; break;
      case 1: out.ctrl = flag; break;
      case 2: out.alt = flag; break;
      case 3: out.meta = flag; break;
    }
  });
  return out;
}

KeyboardEvent decode_keyboard_event(MsgpackReader& r, const MsgHead& head) {
  KeyboardEvent out;
  read_record(r, head, {"struct KeyboardEvent", kKeyboardEventFields}, [&](std::size_t i, const MsgHead& h) {
    switch (i) {
      case 0: out.t = read_f64(h); break;
      case 1: out.key = read_text(h); break;
      case 2: out.type = decode_key_event_type(r, h); break;
      case 3: out.modifiers = decode_key_modifiers(r, h); break;
    }
  });
  return out;
}

KeyboardData decode_keyboard_data(MsgpackReader& r, const MsgHead& head) {
  KeyboardData out;
  read_record(r, head, {"struct KeyboardData", kKeyboardDataFields}, [&](std::size_t, const MsgHead& h) {
    out.events = read_list<KeyboardEvent>(r, h, [&](const MsgHead& e) { return decode_keyboard_event(r, e); });
  });
  return out;
}

}  // namespace vantelor
