#pragma once
// A value that may be missing, whose key is left out of its record's JSON when it
// is, rather than written as null: for the pages that test a key's presence.
#include <optional>
#include <type_traits>
#include <utility>

namespace vantelor {

template <class T>
struct OptionalKey : std::optional<T> {
  using std::optional<T>::optional;
  using std::optional<T>::operator=;
  OptionalKey(std::optional<T> value) : std::optional<T>(std::move(value)) {}
};

template <class T>
struct IsOptionalKey : std::false_type {};
template <class T>
struct IsOptionalKey<OptionalKey<T>> : std::true_type {};

}  // namespace vantelor
