#include "metadata/cursor_data.h"

#include "base/json.h"
#include "metadata/json_pull.h"
#include "metadata/msgpack_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

namespace vantelor {

namespace {

using OJson = nlohmann::ordered_json;

// ---- reading ---------------------------------------------------------------

[[noreturn]] void invalid_type(JsonPull& p, const JsonHead& h, std::string_view expected) {
  p.fail("invalid type: " + describe_json(h) + ", expected " + std::string(expected));
}

constexpr std::size_t kMaxFields = 16;

struct JsonFields {
  std::string phrase;  // "struct CursorSnapshot"
  std::vector<const char*> names;
  std::vector<bool> required;  // otherwise its default when missing, in either form
};

template <class R>
JsonFields json_fields() {
  JsonFields t{std::string("struct ") + RecordTraits<R>::name, {}, {}};
  RecordTraits<R>::fields([&](const char* key, auto, auto... options) {
    t.names.push_back(key);
    t.required.push_back(!defaulted_when_missing(options...));
  });
  return t;
}

// An object with named keys or an array of the fields in order; read(i, head).
// A field is required unless its declaration lets it default when missing.
template <class R, class Read>
void read_json_record(JsonPull& p, const JsonHead& head, Read&& read) {
  // Made once: a record is read per snapshot, 216,000 of them an hour.
  static const JsonFields fields = json_fields<R>();
  const std::string& phrase = fields.phrase;
  const auto& names = fields.names;
  const auto& required = fields.required;
  const std::size_t n = names.size();
  if (head.kind == JsonKind::Object) {
    std::array<bool, kMaxFields> seen{};
    std::string key;
    while (p.next_key(key)) {
      std::size_t i = 0;
      while (i < n && key != names[i]) ++i;
      const JsonHead value = p.value();
      if (i == n) {
        p.skip(value);
        continue;
      }
      if (seen[i]) p.fail(std::string("duplicate field `") + names[i] + "`");
      seen[i] = true;
      read(i, value);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!seen[i] && required[i]) p.fail(std::string("missing field `") + names[i] + "`");
    }
    return;
  }
  if (head.kind == JsonKind::Array) {
    std::size_t i = 0;
    for (; i < n; ++i) {
      if (!p.next_element()) break;
      read(i, p.value());
    }
    if (i < n) {
      for (std::size_t k = i; k < n; ++k) {
        if (required[k]) {
          p.fail("invalid length " + std::to_string(i) + ", expected " + phrase + " with " + std::to_string(n) +
                 " elements");
        }
      }
      return;  // the closing bracket was read by next_element
    }
    if (p.next_element()) p.fail("trailing characters in array: expected " + std::to_string(n) + " elements");
    return;
  }
  invalid_type(p, head, phrase);
}

std::int64_t json_integer(JsonPull& p, const JsonHead& h, std::int64_t lo, std::int64_t hi, const char* expected) {
  if (h.kind == JsonKind::Unsigned) {
    if (h.u > static_cast<std::uint64_t>(hi)) p.fail("invalid value: " + describe_json(h) + ", expected " + expected);
    return static_cast<std::int64_t>(h.u);
  }
  if (h.kind == JsonKind::Signed) {
    if (h.i < lo || h.i > hi) p.fail("invalid value: " + describe_json(h) + ", expected " + expected);
    return h.i;
  }
  invalid_type(p, h, expected);
}
std::uint32_t json_u32(JsonPull& p, const JsonHead& h) {
  return static_cast<std::uint32_t>(json_integer(p, h, 0, 4294967295, "u32"));
}
std::int32_t json_i32(JsonPull& p, const JsonHead& h) {
  return static_cast<std::int32_t>(
      json_integer(p, h, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "i32"));
}
std::optional<std::string> json_optional_text(JsonPull& p, const JsonHead& h) {
  if (h.kind == JsonKind::Null) return std::nullopt;
  if (h.kind != JsonKind::String) invalid_type(p, h, "a string");
  return h.text;
}

CursorShape shape_by_name(JsonPull& p, const std::string& name) {
  for (std::size_t i = 0; i < kCursorShapeNames.size(); ++i) {
    if (kCursorShapeNames[i] == name) return static_cast<CursorShape>(i);
  }
  std::string expected;
  for (std::size_t i = 0; i < kCursorShapeNames.size(); ++i) {
    expected += std::string(i ? ", `" : "`") + std::string(kCursorShapeNames[i]) + "`";
  }
  p.fail("unknown variant `" + name.substr(0, 200) + "`, expected one of " + expected);
}

CursorShape json_shape(JsonPull& p, const JsonHead& h) {
  if (h.kind == JsonKind::String) return shape_by_name(p, h.text);
  if (h.kind == JsonKind::Object) {
    std::string key;
    if (!p.next_key(key)) p.fail("invalid length 0, expected map with a single key");
    const CursorShape shape = shape_by_name(p, key);
    const JsonHead value = p.value();
    if (value.kind != JsonKind::Null) invalid_type(p, value, "unit variant");
    if (p.next_key(key)) p.fail("invalid length 2, expected map with a single key");
    return shape;
  }
  invalid_type(p, h, "enum CursorShape");
}

template <class T>
struct JsonRead;  // static T read(JsonPull&, const JsonHead&)

template <>
struct JsonRead<double> {
  static double read(JsonPull& p, const JsonHead& h) {
    if (h.kind == JsonKind::Float) return h.f;
    if (h.kind == JsonKind::Unsigned) return static_cast<double>(h.u);
    if (h.kind == JsonKind::Signed) return static_cast<double>(h.i);
    invalid_type(p, h, "f64");
  }
};
template <>
struct JsonRead<std::int32_t> {
  static std::int32_t read(JsonPull& p, const JsonHead& h) { return json_i32(p, h); }
};
template <>
struct JsonRead<std::uint32_t> {
  static std::uint32_t read(JsonPull& p, const JsonHead& h) { return json_u32(p, h); }
};
template <>
struct JsonRead<bool> {
  static bool read(JsonPull& p, const JsonHead& h) {
    if (h.kind != JsonKind::Bool) invalid_type(p, h, "a boolean");
    return h.b;
  }
};
template <>
struct JsonRead<std::optional<std::string>> {
  static std::optional<std::string> read(JsonPull& p, const JsonHead& h) { return json_optional_text(p, h); }
};
template <>
struct JsonRead<CursorShape> {
  static CursorShape read(JsonPull& p, const JsonHead& h) { return json_shape(p, h); }
};
template <class T>
struct JsonRead<std::vector<T>> {
  static std::vector<T> read(JsonPull& p, const JsonHead& h) {
    if (h.kind != JsonKind::Array) invalid_type(p, h, "a sequence");
    std::vector<T> out;
    while (p.next_element()) out.push_back(JsonRead<T>::read(p, p.value()));
    return out;
  }
};
template <Record R>
struct JsonRead<R> {
  static R read(JsonPull& p, const JsonHead& head) {
    R out{};
    read_json_record<R>(p, head, [&](std::size_t i, const JsonHead& h) {
      with_field<R>(i, [&](auto member, auto...) {
        out.*member = JsonRead<std::remove_cvref_t<decltype(out.*member)>>::read(p, h);
      });
    });
    return out;
  }
};

template <class T, class Read>
Outcome<T> parse_whole(std::string_view text, Read&& read) {
  try {
    JsonPull p(text);
    T out = read(p, p.value());
    p.finish();
    return out;
  } catch (JsonError& e) {
    return fail(std::move(e.message));
  }
}

}  // namespace

Outcome<CursorData> parse_cursor_data_json(std::string_view text) {
  return parse_whole<CursorData>(text, JsonRead<CursorData>::read);
}

Outcome<std::vector<CursorSnapshot>> parse_cursor_snapshots_json(std::string_view text) {
  return parse_whole<std::vector<CursorSnapshot>>(text, JsonRead<std::vector<CursorSnapshot>>::read);
}

// ---- writing ---------------------------------------------------------------

// The same field list as the reader's: the keys, their order and what is left out.
OJson cursor_data_to_json_value(const CursorData& data) { return to_json_value(data); }

std::string cursor_data_to_json(const CursorData& data) {
  CursorJsonWriter writer(data.metadata, data.snapshots.size());
  for (const CursorSnapshot& s : data.snapshots) writer.add(s);
  return std::move(writer).finish();
}

namespace {

// The longest snapshot text: a 24-character time ("-1.2345678901234567e+308"), two
// 11-character integers, the longest shape name; the keys and punctuation around.
constexpr std::size_t kLongestTime = 24;
constexpr std::size_t kLongestInteger = 11;
constexpr std::size_t kLongestSnapshot = 136;

}  // namespace

CursorJsonWriter::CursorJsonWriter(const CursorMetadata& metadata, std::size_t expected_snapshots) {
  // The metadata is a handful of keys, two of them texts from the file: the tree
  // writes it, so its escaping is the tree's own.
  const OJson meta = to_json_value(metadata);
  const std::string head = meta.dump(-1, ' ', false, OJson::error_handler_t::replace);
  // Pages that are reserved but never written cost no memory.
  out_.reserve(head.size() + 32 + expected_snapshots * kLongestSnapshot);
  out_ += R"({"metadata":)";
  out_ += head;
  out_ += R"(,"snapshots":[)";
}

void CursorJsonWriter::add(const CursorSnapshot& s) {
  // One snapshot is laid out in a buffer of its own and appended once. Every piece
  // has a bound the compiler can see, so the buffer is never overrun; the fixed
  // pieces are copied with their lengths known, which an hour's 216,000 snapshots
  // notice.
  char text[kLongestSnapshot];
  std::size_t n = 0;
  const auto put = [&](std::string_view piece) {
    std::memcpy(text + n, piece.data(), piece.size());
    n += piece.size();
  };
  const auto put_fixed = [&]<std::size_t N>(const char (&piece)[N]) {
    std::memcpy(text + n, piece, N - 1);
    n += N - 1;
  };
  char number[64];  // the size of the tree serializer's own number buffer
  const auto put_number = [&](const char* end, std::size_t longest) {
    put(std::string_view(number, std::min(static_cast<std::size_t>(end - number), longest)));
  };
  if (count_ == 0) {
    put_fixed(R"({"timestamp":)");
  } else {
    put_fixed(R"(,{"timestamp":)");
  }
  if (std::isfinite(s.timestamp)) {
    // What the tree's serializer calls for a float: the same digits, byte for byte.
    put_number(nlohmann::detail::to_chars(number, number + sizeof number, s.timestamp), kLongestTime);
  } else {
    put_fixed("null");
  }
  put_fixed(R"(,"x":)");
  put_number(std::to_chars(number, number + sizeof number, s.x).ptr, kLongestInteger);
  put_fixed(R"(,"y":)");
  put_number(std::to_chars(number, number + sizeof number, s.y).ptr, kLongestInteger);
  if (s.button_pressed) {
    put_fixed(R"(,"button_pressed":true,"cursor_type":")");
  } else {
    put_fixed(R"(,"button_pressed":false,"cursor_type":")");
  }
  put(cursor_shape_name(s.cursor_type));  // lower-case letters and '_': nothing to escape
  put_fixed(R"("})");
  out_.append(text, n);
  ++count_;
}

std::string CursorJsonWriter::finish() && {
  out_ += "]}";
  return std::move(out_);
}

}  // namespace vantelor
