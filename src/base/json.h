#pragma once
// The JSON value every layer speaks (key order kept, as pages and files expect),
// and the small wire types records are built from. Records declare their fields
// once in a RecordTraits specialisation beside the record; the command layer's
// decoder and encoder read it, so a lower layer can define a record without
// knowing how commands decode.
#include "base/number_text.h"
#include "base/optional_key.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantelor {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// Window handles are pointer-sized signed integers ("isize"); monitor indices are
// pointer-sized unsigned ones ("usize"). Distinct types so the expected text is right.
struct Isize {
  std::int64_t value = 0;
  bool operator==(const Isize&) const = default;
};
struct Usize {
  std::uint64_t value = 0;
  bool operator==(const Usize&) const = default;
};
using TextMap = std::map<std::string, std::string>;
// An object passed through as JSON (records whose owners decode them later).
struct JsonObject {
  Json value = Json::object();
};

template <class T>
struct RecordTraits;  // specialise: static constexpr const char* name; template<class F> static void fields(F&&)

template <class T>
concept Record = requires { RecordTraits<T>::name; };

// A field that holds one of a few fixed texts, as an enum whose values run 0, 1, ...:
// specialise with the texts in that order. The type map gives the field their union.
template <class T>
struct FixedTexts;  // static constexpr std::array texts{"ready", "failed"};

template <class T>
concept FixedText = std::is_enum_v<T> && requires { FixedTexts<T>::texts; };

template <FixedText T>
const char* fixed_text(T value) {
  return FixedTexts<T>::texts.at(static_cast<std::size_t>(value));
}

// Records encode to objects with their keys in declaration order.
template <class T>
Json to_json_value(const T& value);

template <class T>
Json to_json_value(const std::optional<T>& value) {
  return value ? to_json_value(*value) : Json(nullptr);
}
template <class T>
Json to_json_value(const std::vector<T>& values) {
  Json out = Json::array();
  for (const auto& v : values) out.push_back(to_json_value(v));
  return out;
}
inline Json to_json_value(const Isize& v) { return v.value; }
inline Json to_json_value(const Usize& v) { return v.value; }
inline Json to_json_value(const JsonObject& v) { return v.value; }
// 32-bit fields are written in their own shortest text ("1.62", not 1.6200000047683716).
inline Json to_json_value(float v) { return float_as_shortest_double(v); }

template <class T>
Json to_json_value(const T& value) {
  if constexpr (Record<T>) {
    Json out = Json::object();
    RecordTraits<T>::fields([&](const char* key, auto member) {
      const auto& field = value.*member;
      if constexpr (IsOptionalKey<std::remove_cvref_t<decltype(field)>>::value) {
        if (field) out[key] = to_json_value(*field);
      } else {
        out[key] = to_json_value(field);
      }
    });
    return out;
  } else if constexpr (FixedText<T>) {
    return Json(fixed_text(value));
  } else {
    return Json(value);
  }
}


}  // namespace vantelor
