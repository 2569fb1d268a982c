#pragma once
// The reading rules every metadata record shares: a record comes as a map (keys by
// name, as bin, or by unsigned field position; unknown keys skipped; a known key
// twice is an error) or as an array (fields by position), and a bin value stands
// for an array of its bytes. Each record supplies only its field table (made from
// its RecordTraits, msgpack_codec.h) and a function that decodes field i from its head.
#include "metadata/msgpack_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vantelor {

enum class Presence {
  Required,  // an error when missing, in either form
  Optional,  // absent when missing from a map; an array must still hold its position
  Defaulted  // its default when missing, in either form
};

struct FieldSpec {
  const char* name;
  Presence presence;
};

struct FieldTable {
  const char* phrase;  // "struct CursorState"
  std::span<const FieldSpec> fields;  // at most 64
};

namespace record_detail {

inline std::string array_phrase(const FieldTable& s) {
  const std::size_t n = s.fields.size();
  return std::string(s.phrase) + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

// Whether the key's bytes are the name, compared without measuring the name first:
// keys are read once per field of every cursor change.
inline bool same_name(std::string_view key, const char* name) {
  for (const char c : key) {
    if (*name == '\0' || *name != c) return false;
    ++name;
  }
  return *name == '\0';
}

// A map key names field i, or nothing (npos) when it is unknown.
inline std::size_t resolve_key(const MsgHead& key, const FieldTable& s) {
  constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  switch (key.kind) {
    case MsgKind::Str:
    case MsgKind::Bin:
      for (std::size_t i = 0; i < s.fields.size(); ++i) {
        if (same_name(key.bytes, s.fields[i].name)) return i;
      }
      return kUnknown;
    case MsgKind::Unsigned: return key.u < s.fields.size() ? static_cast<std::size_t>(key.u) : kUnknown;
    default: throw_invalid_type(key, "field identifier");
  }
}

[[noreturn]] inline void not_a_record(const MsgHead& head, const char* phrase) {
  if (head.kind == MsgKind::Str) {
    if (const std::size_t fault = utf8_fault(head.bytes); fault != std::string_view::npos) {
      throw_utf8(head.bytes, fault);
    }
  }
  throw_invalid_type(head, phrase);
}

inline MsgHead bin_element(const MsgHead& bin, std::size_t k) {
  MsgHead e;
  e.kind = MsgKind::Unsigned;
  e.from_bin = true;
  e.u = static_cast<std::uint8_t>(bin.bytes[k]);
  return e;
}

}  // namespace record_detail

// Reads the record whose head was just read. read_field(i, head) decodes field i.
template <class ReadField>
void read_record(MsgpackReader& r, const MsgHead& head, const FieldTable& s, ReadField&& read_field) {
  using namespace record_detail;
  const std::size_t n_fields = s.fields.size();
  if (head.kind == MsgKind::Map) {
    // One bit a field: a record is read per cursor change, a hundred thousand an
    // hour, so nothing is allocated for it.
    std::uint64_t seen = 0;
    for (std::uint32_t k = 0; k < head.length; ++k) {
      const MsgHead key = r.read_head();
      const std::size_t i = resolve_key(key, s);
      if (i == static_cast<std::size_t>(-1)) {
        const MsgHead value = r.read_head();
        r.skip(value);
        continue;
      }
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (seen & bit) throw_decode(DecodeErrorKind::DuplicateField, std::string("duplicate field `") + s.fields[i].name + "`");
      seen |= bit;
      read_field(i, r.read_head());
    }
    for (std::size_t i = 0; i < n_fields; ++i) {
      if (!(seen & (std::uint64_t{1} << i)) && s.fields[i].presence == Presence::Required) {
        throw_decode(DecodeErrorKind::MissingField, std::string("missing field `") + s.fields[i].name + "`");
      }
    }
    r.leave();
    return;
  }
  if (head.kind == MsgKind::Array || (head.kind == MsgKind::Bin && !head.from_bin)) {
    const bool bin = head.kind == MsgKind::Bin;
    const std::size_t count = head.length;
    for (std::size_t i = 0; i < n_fields; ++i) {
      if (i < count) {
        read_field(i, bin ? bin_element(head, i) : r.read_head());
      } else if (s.fields[i].presence != Presence::Defaulted) {
        throw_decode(DecodeErrorKind::InvalidLength,
                     "invalid length " + std::to_string(i) + ", expected " + array_phrase(s));
      }
    }
    if (count > n_fields) {
      throw_decode(DecodeErrorKind::LengthMismatch, "length mismatch: expected " + std::to_string(n_fields) +
                                                        " elements, found " + std::to_string(count));
    }
    if (!bin) r.leave();
    return;
  }
  not_a_record(head, s.phrase);
}

// Reads a list whose head was just read; read_element(head) decodes one element.
// Nothing is reserved by the announced count, only what the input can hold.
template <class T, class ReadElement>
std::vector<T> read_list(MsgpackReader& r, const MsgHead& head, ReadElement&& read_element) {
  using namespace record_detail;
  std::vector<T> out;
  if (head.kind == MsgKind::Array) {
    out.reserve(std::min<std::size_t>(head.length, r.remaining()));
    for (std::uint32_t k = 0; k < head.length; ++k) out.push_back(read_element(r.read_head()));
    r.leave();
    return out;
  }
  if (head.kind == MsgKind::Bin && !head.from_bin) {
    for (std::size_t k = 0; k < head.length; ++k) out.push_back(read_element(bin_element(head, k)));
    return out;
  }
  not_a_record(head, "a sequence");
}

// Reads a data-less enumeration: its name (str or bin), its unsigned index, or a
// one-entry map from either to nil. Answers the variant's index.
std::size_t read_variant(MsgpackReader& r, const MsgHead& head, std::span<const char* const> names,
                         const char* phrase);

}  // namespace vantelor
