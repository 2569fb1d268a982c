#pragma once
// One set of rules for every record of the project file. A record declares its
// keys once (RecordTraits, base/record_fields.h); these templates then read it
// from an object or from an array of exactly its member count, and write it as an
// object in declared order. A value set declares its names once (FixedTexts).
#include "base/record_fields.h"
#include "project/json_tree.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vantelor {

// Thrown while a tree is read into records; the converters turn it into a Failure.
struct RecordReadError {
  std::string text;
};

template <class T>
struct Codec;

namespace codec_detail {

[[noreturn]] inline void wrong_type(const JsonNode& n, std::string_view expected) {
  throw RecordReadError{fmt::format("invalid type: {}, expected {}", describe_json_node(n), expected)};
}

}  // namespace codec_detail

template <>
struct Codec<double> {
  static double read(const JsonNode& n) {
    switch (n.kind) {
      case JsonNode::Kind::Float: return n.float_value;
      case JsonNode::Kind::Unsigned: return static_cast<double>(n.unsigned_value);
      case JsonNode::Kind::Signed: return static_cast<double>(n.signed_value);
      default: codec_detail::wrong_type(n, "f64");
    }
  }
  static JsonNode write(double v) { return JsonNode::of(v); }
};

// Only an unsigned whole-number token fits: 8.0, 1e1, -1 and -0 are refused.
template <>
struct Codec<std::uint32_t> {
  static std::uint32_t read(const JsonNode& n) {
    if (n.kind == JsonNode::Kind::Unsigned) {
      if (n.unsigned_value > 0xFFFFFFFFull) {
        throw RecordReadError{fmt::format("invalid value: integer `{}`, expected u32", n.unsigned_value)};
      }
      return static_cast<std::uint32_t>(n.unsigned_value);
    }
    if (n.kind == JsonNode::Kind::Signed) {
      throw RecordReadError{fmt::format("invalid value: integer `{}`, expected u32", n.signed_value)};
    }
    codec_detail::wrong_type(n, "u32");
  }
  static JsonNode write(std::uint32_t v) { return JsonNode::of_unsigned(v); }
};

template <>
struct Codec<bool> {
  static bool read(const JsonNode& n) {
    if (n.kind != JsonNode::Kind::Bool) codec_detail::wrong_type(n, "a boolean");
    return n.boolean;
  }
  static JsonNode write(bool v) { return JsonNode::of(v); }
};

template <>
struct Codec<std::string> {
  static std::string read(const JsonNode& n) {
    if (n.kind != JsonNode::Kind::String) codec_detail::wrong_type(n, "a string");
    return n.text;
  }
  static JsonNode write(const std::string& v) { return JsonNode::of(v); }
};

// Any value but null, held with its objects sorted by key and its number kinds.
template <>
struct Codec<JsonNode> {
  static JsonNode read(const JsonNode& n) { return sorted_by_key(n); }
  static JsonNode write(const JsonNode& v) { return v; }
};

template <class T>
struct Codec<std::optional<T>> {
  static std::optional<T> read(const JsonNode& n) {
    if (n.kind == JsonNode::Kind::Null) return std::nullopt;
    return Codec<T>::read(n);
  }
  static JsonNode write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : JsonNode::null(); }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::vector<T> read(const JsonNode& n) {
    if (n.kind != JsonNode::Kind::Array) codec_detail::wrong_type(n, "a sequence");
    std::vector<T> out;
    out.reserve(n.items.size());
    for (const auto& item : n.items) out.push_back(Codec<T>::read(item));
    return out;
  }
  static JsonNode write(const std::vector<T>& v) {
    JsonNode out = JsonNode::array();
    out.items.reserve(v.size());
    for (const auto& item : v) out.items.push_back(Codec<T>::write(item));
    return out;
  }
};

template <FixedText E>
struct Codec<E> {
  static constexpr auto& names = FixedTexts<E>::texts;

  static E by_name(const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<E>(i);
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) list += fmt::format("{}`{}`", i ? ", " : "", names[i]);
    throw RecordReadError{fmt::format("unknown variant `{}`, expected one of {}", name, list)};
  }
  // A name, or an object whose one key is a name and whose value is null.
  static E read(const JsonNode& n) {
    if (n.kind == JsonNode::Kind::String) return by_name(n.text);
    if (n.kind == JsonNode::Kind::Object && n.members.size() == 1) {
      const E e = by_name(n.members[0].first);
      if (n.members[0].second.kind != JsonNode::Kind::Null) {
        codec_detail::wrong_type(n.members[0].second, "unit variant");
      }
      return e;
    }
    codec_detail::wrong_type(n, "a variant name");
  }
  static JsonNode write(E e) { return JsonNode::of(std::string(names[static_cast<std::size_t>(e)])); }
};

template <Record R>
struct Codec<R> {
  using Shape = RecordTraits<R>;

  static R read(const JsonNode& n) {
    if (n.kind == JsonNode::Kind::Array) return read_array(n);
    if (n.kind == JsonNode::Kind::Object) return read_object(n);
    codec_detail::wrong_type(n, fmt::format("struct {}", Shape::name));
  }

  static JsonNode write(const R& r) {
    JsonNode out = JsonNode::object();
    Shape::fields([&](std::string_view key, auto member, auto... options) {
      const auto& value = r.*member;
      using T = std::remove_cvref_t<decltype(value)>;
      if (omitted_when_written(value, options...)) return;
      out.members.emplace_back(std::string(key), Codec<T>::write(value));
    });
    return out;
  }

 private:
  static std::string length_error(std::size_t got) {
    return fmt::format("invalid length {}, expected struct {} with {} elements", got, Shape::name, field_count<R>());
  }

  static R read_array(const JsonNode& n) {
    if (n.items.size() != field_count<R>()) throw RecordReadError{length_error(n.items.size())};
    R r{};
    std::size_t i = 0;
    Shape::fields([&](std::string_view, auto member, auto...) {
      using T = std::remove_cvref_t<decltype(r.*member)>;
      r.*member = Codec<T>::read(n.items[i++]);
    });
    return r;
  }

  static R read_object(const JsonNode& n) {
    R r{};
    std::vector<bool> seen(field_count<R>());
    for (const auto& [key, value] : n.members) {
      std::size_t i = 0;
      Shape::fields([&](std::string_view declared, auto member, auto...) {
        if (declared == key) {
          if (seen[i]) throw RecordReadError{fmt::format("duplicate field `{}`", key)};
          seen[i] = true;
          using T = std::remove_cvref_t<decltype(r.*member)>;
          r.*member = Codec<T>::read(value);
        }
        ++i;
      });
    }
    std::size_t i = 0;
    Shape::fields([&](std::string_view declared, auto member, auto... options) {
      using T = std::remove_cvref_t<decltype(r.*member)>;
      if (!seen[i++] && !may_be_missing<T>(options...)) {
        throw RecordReadError{fmt::format("missing field `{}`", declared)};
      }
    });
    return r;
  }
};

}  // namespace vantelor
