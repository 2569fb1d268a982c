#pragma once
// How a record says which fields it has, once, for every format that carries it.
// A RecordTraits specialisation beside the record gives its name and calls
// f(key, &T::member, options...) for each field in written order. That one list
// is read by the JSON of commands and pages (json.h, decode.h), by the project
// file's tree (project/record_codec.h) and by "metadata.msgpack"
// (metadata/msgpack_codec.h), so a record is never declared twice and a lower
// floor can declare one without knowing who encodes it.
//
// Whether a field may be missing follows its type (std::optional, OptionalKey);
// the options say only what the type cannot.
#include "base/optional_key.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace vantelor {

enum class FieldOption {
  // An optional that holds nothing is left out, not written as null.
  OmitWhenNone,
  // Written only when it differs from its type's default (a flag that is set);
  // a reader takes the default when it is missing.
  OmitWhenDefault,
  // A reader takes the member's default when the key is missing, or when the
  // array form ends before it.
  DefaultWhenMissing,
};

template <class T>
struct RecordTraits;  // static constexpr const char* name; template <class F> static void fields(F&& f)

template <class T>
concept Record = requires { RecordTraits<T>::name; };

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class... Options>
constexpr bool has_option([[maybe_unused]] FieldOption wanted, Options... options) {
  return ((options == wanted) || ...);
}

// Whether a reader may find the field missing from the object form.
template <class Field, class... Options>
constexpr bool may_be_missing(Options... options) {
  return IsOptional<Field>::value || IsOptionalKey<Field>::value ||
         has_option(FieldOption::DefaultWhenMissing, options...) ||
         has_option(FieldOption::OmitWhenDefault, options...);
}

// Whether a reader takes the default when the field is missing in either form.
template <class... Options>
constexpr bool defaulted_when_missing(Options... options) {
  return has_option(FieldOption::DefaultWhenMissing, options...) || has_option(FieldOption::OmitWhenDefault, options...);
}

// Whether a writer leaves this value of the field out.
template <class Field, class... Options>
bool omitted_when_written(const Field& value, Options... options) {
  if constexpr (IsOptionalKey<Field>::value) {
    if (!value) return true;
  }
  if constexpr (IsOptional<Field>::value) {
    if (!value && has_option(FieldOption::OmitWhenNone, options...)) return true;
  }
  if (has_option(FieldOption::OmitWhenDefault, options...)) {
    if constexpr (std::is_default_constructible_v<Field> && std::equality_comparable<Field>) {
      return value == Field{};
    }
  }
  return false;
}

template <Record T>
std::size_t field_count() {
  std::size_t n = 0;
  RecordTraits<T>::fields([&](const char*, auto, auto...) { ++n; });
  return n;
}

// Calls f(member, options...) for field i of the declared order.
template <Record T, class F>
void with_field(std::size_t i, F&& f) {
  std::size_t k = 0;
  RecordTraits<T>::fields([&](const char*, auto member, auto... options) {
    if (k++ == i) f(member, options...);
  });
}

// A field that holds one of a few fixed texts, as an enum whose values run 0, 1, ...:
// specialise with the texts in that order (the front end's command map gives the
// field their union), and the enum's name where a reader's errors need it.
template <class T>
struct FixedTexts;  // static constexpr const char* name; static constexpr std::array texts{"ready", "failed"};

template <class T>
concept FixedText = std::is_enum_v<T> && requires { FixedTexts<T>::texts; };

template <FixedText T>
const char* fixed_text(T value) {
  return FixedTexts<T>::texts.at(static_cast<std::size_t>(value));
}

}  // namespace vantelor
