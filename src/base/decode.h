#pragma once
// Decoding of command arguments from JSON, with the rejection texts the front end
// relies on. Every argument goes through decode_argument; records declare their
// fields once in a RecordTraits specialisation that serves decoding and encoding.
#include "base/json.h"
#include "base/number_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantelor {

// The reason part of an argument rejection ("invalid type: ..., expected u32").
struct DecodeFailure {
  std::string reason;
};

// Byte buffers that travelled out of band: a JSON argument holds {"$bytes": N}
// in place of a number array, N indexing this list.
using OutOfBandBuffers = std::vector<std::string>;

struct DecodeInput {
  const Json& value;
  const OutOfBandBuffers* buffers = nullptr;
};

// "integer `5`", "string \"x\"", "sequence", ...
std::string describe_found(const Json& value);
DecodeFailure invalid_type(const Json& value, std::string_view expected);
DecodeFailure invalid_value(const Json& value, std::string_view expected);

template <class T>
struct Decoder;  // specialise: static T decode(const DecodeInput&); static std::string expected();

template <class T>
T decode_value(const Json& value, const OutOfBandBuffers* buffers) {
  return Decoder<T>::decode(DecodeInput{value, buffers});
}

// ---- scalar decoders ------------------------------------------------------

template <>
struct Decoder<std::string> {
  static std::string expected() { return "a string"; }
  static std::string decode(const DecodeInput& in);
};
template <>
struct Decoder<bool> {
  static std::string expected() { return "a boolean"; }
  static bool decode(const DecodeInput& in);
};
template <>
struct Decoder<double> {
  static std::string expected() { return "f64"; }
  static double decode(const DecodeInput& in);
};

std::int64_t decode_signed(const DecodeInput& in, std::int64_t lo, std::int64_t hi, std::string_view expected);
std::uint64_t decode_unsigned(const DecodeInput& in, std::uint64_t hi, std::string_view expected);

#define VANTELOR_INT_DECODER(T, TEXT, FN, ...)                                     \
  template <>                                                                      \
  struct Decoder<T> {                                                              \
    static std::string expected() { return TEXT; }                                 \
    static T decode(const DecodeInput& in) { return static_cast<T>(FN(in, __VA_ARGS__, TEXT)); } \
  };
VANTELOR_INT_DECODER(std::uint8_t, "u8", decode_unsigned, 255u)
VANTELOR_INT_DECODER(std::uint32_t, "u32", decode_unsigned, 4294967295u)
VANTELOR_INT_DECODER(std::uint64_t, "u64", decode_unsigned, UINT64_MAX)
VANTELOR_INT_DECODER(std::int32_t, "i32", decode_signed, INT32_MIN, INT32_MAX)
VANTELOR_INT_DECODER(std::int64_t, "i64", decode_signed, INT64_MIN, INT64_MAX)
#undef VANTELOR_INT_DECODER

template <>
struct Decoder<Isize> {
  static std::string expected() { return "isize"; }
  static Isize decode(const DecodeInput& in) { return {decode_signed(in, INT64_MIN, INT64_MAX, "isize")}; }
};
template <>
struct Decoder<Usize> {
  static std::string expected() { return "usize"; }
  static Usize decode(const DecodeInput& in) { return {decode_unsigned(in, UINT64_MAX, "usize")}; }
};

template <>
struct Decoder<Bytes> {
  static std::string expected() { return "a sequence"; }
  static Bytes decode(const DecodeInput& in);
};
template <>
struct Decoder<TextMap> {
  static std::string expected() { return "a map"; }
  static TextMap decode(const DecodeInput& in);
};
template <>
struct Decoder<JsonObject> {
  static std::string expected() { return "a map"; }
  static JsonObject decode(const DecodeInput& in);
};
template <>
struct Decoder<Json> {  // any JSON value
  static std::string expected() { return "any value"; }
  static Json decode(const DecodeInput& in) { return in.value; }
};

// ---- composite decoders ---------------------------------------------------

template <class T>
struct Decoder<std::optional<T>> {
  static std::string expected() { return Decoder<T>::expected(); }
  static std::optional<T> decode(const DecodeInput& in) {
    if (in.value.is_null()) return std::nullopt;
    return Decoder<T>::decode(in);
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static std::string expected() { return "a sequence"; }
  static std::vector<T> decode(const DecodeInput& in) {
    if (!in.value.is_array()) throw invalid_type(in.value, expected());
    std::vector<T> out;
    out.reserve(in.value.size());
    for (const Json& element : in.value) out.push_back(Decoder<T>::decode({element, in.buffers}));
    return out;
  }
};

template <class A, class B>
struct Decoder<std::pair<A, B>> {
  static std::string expected() { return "a tuple of size 2"; }
  static std::pair<A, B> decode(const DecodeInput& in) {
    if (!in.value.is_array()) throw invalid_type(in.value, expected());
    if (in.value.size() != 2) {
      throw DecodeFailure{"invalid length " + std::to_string(in.value.size()) + ", expected " + expected()};
    }
    return {Decoder<A>::decode({in.value[0], in.buffers}), Decoder<B>::decode({in.value[1], in.buffers})};
  }
};

// A field is optional when its type is std::optional: absent or null gives none.
// One marked DefaultWhenMissing keeps its default when absent.

template <Record T>
struct Decoder<T> {
  static std::string expected() { return std::string("struct ") + RecordTraits<T>::name; }
  static T decode(const DecodeInput& in) {
    if (in.value.is_array()) return decode_sequence(in);
    if (!in.value.is_object()) throw invalid_type(in.value, expected());
    T out{};
    RecordTraits<T>::fields([&](const char* key, auto member, auto... options) {
      using Field = std::remove_reference_t<decltype(out.*member)>;
      auto it = in.value.find(key);
      if (it == in.value.end()) {
        if (may_be_missing<Field>(options...)) return;
        throw DecodeFailure{std::string("missing field `") + key + "`"};
      }
      out.*member = Decoder<Field>::decode({*it, in.buffers});
    });
    return out;
  }
  // A record may also come as the list of its values in field order; every value
  // is then required, optional or not, but a list may stop before fields that
  // default when missing.
  static T decode_sequence(const DecodeInput& in) {
    T out{};
    std::size_t index = 0;
    RecordTraits<T>::fields([&](const char*, auto member, auto... options) {
      using Field = std::remove_reference_t<decltype(out.*member)>;
      if (index >= in.value.size() && defaulted_when_missing(options...)) return;
      if (index >= in.value.size()) {
        throw DecodeFailure{"invalid length " + std::to_string(in.value.size()) + ", expected " + expected() +
                            " with " + std::to_string(field_count<T>()) + " elements"};
      }
      out.*member = Decoder<Field>::decode({in.value[index++], in.buffers});
    });
    if (index < in.value.size()) {
      throw DecodeFailure{"invalid length " + std::to_string(in.value.size()) + ", expected fewer elements in array"};
    }
    return out;
  }
};

}  // namespace vantelor
