#pragma once
// The JSON value every layer speaks (key order kept, as pages and files expect),
// and the small wire types records are built from. Records declare their fields
// in a RecordTraits specialisation (record_fields.h); the encoder here and the
// command layer's decoder read it.
#include "base/number_text.h"
#include "base/optional_key.h"
#include "base/record_fields.h"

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
    RecordTraits<T>::fields([&](const char* key, auto member, auto... options) {
      const auto& field = value.*member;
      if (omitted_when_written(field, options...)) return;
      if constexpr (IsOptionalKey<std::remove_cvref_t<decltype(field)>>::value) {
        out[key] = to_json_value(*field);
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
