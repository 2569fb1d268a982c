#pragma once
// "metadata.msgpack" written and read from the records' own field lists
// (RecordTraits, types.h): a record is a map of its keys in declared order, less
// the fields its options leave out; a list is an array; a fixed text is its
// name; integers take their shortest form, signed fields in signed forms only
// when negative; every double is a float 64. Reading follows record_reader.h's
// rules; its error texts name each record's type ("struct CursorState").
#include "base/record_fields.h"
#include "metadata/msgpack_reader.h"
#include "metadata/msgpack_writer.h"
#include "metadata/record_reader.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantelor {

template <class T>
struct MsgpackCodec;  // static void write(MsgpackWriter&, const T&); static T read(MsgpackReader&, const MsgHead&)

template <class T>
void write_msgpack(MsgpackWriter& w, const std::type_identity_t<T>& value) {
  MsgpackCodec<T>::write(w, value);
}

// Reads the value whose head was just read.
template <class T>
T read_msgpack(MsgpackReader& r, const MsgHead& head) {
  return MsgpackCodec<T>::read(r, head);
}

template <>
struct MsgpackCodec<bool> {
  static void write(MsgpackWriter& w, bool v) { w.boolean(v); }
  static bool read(MsgpackReader&, const MsgHead& h) { return read_bool(h); }
};

template <>
struct MsgpackCodec<double> {
  static void write(MsgpackWriter& w, double v) { w.f64(v); }
  static double read(MsgpackReader&, const MsgHead& h) { return read_f64(h); }
};

template <>
struct MsgpackCodec<std::string> {
  static void write(MsgpackWriter& w, const std::string& v) { w.str(v); }
  static std::string read(MsgpackReader&, const MsgHead& h) { return read_text(h); }
};

template <>
struct MsgpackCodec<std::int32_t> {
  static void write(MsgpackWriter& w, std::int32_t v) { w.integer(v); }
  static std::int32_t read(MsgpackReader&, const MsgHead& h) { return read_i32(h); }
};

template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>)
struct MsgpackCodec<U> {
  static constexpr const char* expected = sizeof(U) == 1 ? "u8" : sizeof(U) == 2 ? "u16" : sizeof(U) == 4 ? "u32" : "u64";
  static void write(MsgpackWriter& w, U v) { w.uinteger(v); }
  static U read(MsgpackReader&, const MsgHead& h) {
    return static_cast<U>(read_unsigned(h, std::numeric_limits<U>::max(), expected));
  }
};

template <class T>
struct MsgpackCodec<std::optional<T>> {
  static void write(MsgpackWriter& w, const std::optional<T>& v) {
    if (v) {
      MsgpackCodec<T>::write(w, *v);
    } else {
      w.nil();
    }
  }
  static std::optional<T> read(MsgpackReader& r, const MsgHead& h) {
    if (h.kind == MsgKind::Nil) return std::nullopt;
    return MsgpackCodec<T>::read(r, h);
  }
};

template <class T>
struct MsgpackCodec<std::vector<T>> {
  static void write(MsgpackWriter& w, const std::vector<T>& v) {
    w.array(static_cast<std::uint32_t>(v.size()));
    for (const T& item : v) MsgpackCodec<T>::write(w, item);
  }
  static std::vector<T> read(MsgpackReader& r, const MsgHead& h) {
    return read_list<T>(r, h, [&](const MsgHead& e) { return MsgpackCodec<T>::read(r, e); });
  }
};

template <FixedText E>
struct MsgpackCodec<E> {
  static void write(MsgpackWriter& w, E v) { w.str(fixed_text(v)); }
  static E read(MsgpackReader& r, const MsgHead& h) {
    static const std::string phrase = std::string("enum ") + FixedTexts<E>::name;
    return static_cast<E>(read_variant(r, h, FixedTexts<E>::texts, phrase.c_str()));
  }
};

namespace msgpack_detail {

struct OwnedFieldTable {
  std::string phrase;
  std::vector<FieldSpec> specs;
};

template <Record R>
OwnedFieldTable make_field_table() {
  OwnedFieldTable t{std::string("struct ") + RecordTraits<R>::name, {}};
  RecordTraits<R>::fields([&](const char* key, auto member, auto... options) {
    using Field = std::remove_cvref_t<decltype(std::declval<R&>().*member)>;
    const Presence presence = defaulted_when_missing(options...) ? Presence::Defaulted
                              : IsOptional<Field>::value         ? Presence::Optional
                                                                 : Presence::Required;
    t.specs.push_back({key, presence});
  });
  return t;
}

}  // namespace msgpack_detail

// The reading rules' view of a record's fields, made once.
template <Record R>
const FieldTable& field_table() {
  static const msgpack_detail::OwnedFieldTable owned = msgpack_detail::make_field_table<R>();
  static const FieldTable table{owned.phrase.c_str(), owned.specs};
  return table;
}

// Reads field i of a record into out.
template <Record R>
void read_field_into(R& out, std::size_t i, MsgpackReader& r, const MsgHead& h) {
  with_field<R>(i, [&](auto member, auto...) {
    using Field = std::remove_cvref_t<decltype(out.*member)>;
    out.*member = MsgpackCodec<Field>::read(r, h);
  });
}

template <Record R>
struct MsgpackCodec<R> {
  static void write(MsgpackWriter& w, const R& v) {
    std::uint32_t entries = 0;
    RecordTraits<R>::fields([&](const char*, auto member, auto... options) {
      if (!omitted_when_written(v.*member, options...)) ++entries;
    });
    w.map(entries);
    RecordTraits<R>::fields([&](const char* key, auto member, auto... options) {
      const auto& field = v.*member;
      if (omitted_when_written(field, options...)) return;
      w.key(key);
      MsgpackCodec<std::remove_cvref_t<decltype(field)>>::write(w, field);
    });
  }
  static R read(MsgpackReader& r, const MsgHead& head) {
    R out{};
    read_record(r, head, field_table<R>(), [&](std::size_t i, const MsgHead& h) { read_field_into(out, i, r, h); });
    return out;
  }
};

}  // namespace vantelor
