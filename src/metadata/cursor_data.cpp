#include "metadata/cursor_data.h"

#include "metadata/json_pull.h"
#include "metadata/msgpack_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace vantelor {

namespace {

using OJson = nlohmann::ordered_json;

// ---- reading ---------------------------------------------------------------

struct JsonField {
  const char* name;
  bool required;  // otherwise its default when missing, in either form
};

constexpr std::array<JsonField, 2> kDataFields{{{"metadata", true}, {"snapshots", true}}};
constexpr std::array<JsonField, 8> kMetadataFields{{{"video_width", true},
                                                    {"video_height", true},
                                                    {"capture_width", true},
                                                    {"capture_height", true},
                                                    {"capture_offset_x", false},
                                                    {"capture_offset_y", false},
                                                    {"editor_version", false},
                                                    {"capture_mode", false}}};
constexpr std::array<JsonField, 5> kSnapshotFields{
    {{"timestamp", true}, {"x", true}, {"y", true}, {"button_pressed", true}, {"cursor_type", false}}};

[[noreturn]] void invalid_type(JsonPull& p, const JsonHead& h, std::string_view expected) {
  p.fail("invalid type: " + describe_json(h) + ", expected " + std::string(expected));
}

// An object with named keys or an array of the fields in order; read(i, head).
template <std::size_t N, class Read>
void read_json_record(JsonPull& p, const JsonHead& head, const char* phrase, const std::array<JsonField, N>& fields,
                      Read&& read) {
  if (head.kind == JsonKind::Object) {
    std::array<bool, N> seen{};
    std::string key;
    while (p.next_key(key)) {
      std::size_t i = 0;
      while (i < N && key != fields[i].name) ++i;
      const JsonHead value = p.value();
      if (i == N) {
        p.skip(value);
        continue;
      }
      if (seen[i]) p.fail(std::string("duplicate field `") + fields[i].name + "`");
      seen[i] = true;
      read(i, value);
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (!seen[i] && fields[i].required) p.fail(std::string("missing field `") + fields[i].name + "`");
    }
    return;
  }
  if (head.kind == JsonKind::Array) {
    std::size_t i = 0;
    for (; i < N; ++i) {
      if (!p.next_element()) break;
      read(i, p.value());
    }
    if (i < N) {
      for (std::size_t k = i; k < N; ++k) {
        if (fields[k].required) {
          p.fail("invalid length " + std::to_string(i) + ", expected " + phrase + " with " + std::to_string(N) +
                 " elements");
        }
      }
      return;  // the closing bracket was read by next_element
    }
    if (p.next_element()) p.fail("trailing characters in array: expected " + std::to_string(N) + " elements");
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

CursorSnapshot read_snapshot(JsonPull& p, const JsonHead& head) {
  CursorSnapshot s;
  read_json_record(p, head, "struct CursorSnapshot", kSnapshotFields, [&](std::size_t i, const JsonHead& h) {
    switch (i) {
      case 0:
        if (h.kind == JsonKind::Float) s.timestamp = h.f;
        else if (h.kind == JsonKind::Unsigned) s.timestamp = static_cast<double>(h.u);
        else if (h.kind == JsonKind::Signed) s.timestamp = static_cast<double>(h.i);
        else invalid_type(p, h, "f64");
        break;
      case 1: s.x = json_i32(p, h); break;
      case 2: s.y = json_i32(p, h); break;
      case 3:
        if (h.kind != JsonKind::Bool) invalid_type(p, h, "a boolean");
        s.button_pressed = h.b;
        break;
      case 4: s.cursor_type = json_shape(p, h); break;
    }
  });
  return s;
}

std::vector<CursorSnapshot> read_snapshots(JsonPull& p, const JsonHead& head) {
  if (head.kind != JsonKind::Array) invalid_type(p, head, "a sequence");
  std::vector<CursorSnapshot> out;
  while (p.next_element()) out.push_back(read_snapshot(p, p.value()));
  return out;
}

CursorMetadata read_metadata(JsonPull& p, const JsonHead& head) {
  CursorMetadata m;
  read_json_record(p, head, "struct CursorMetadata", kMetadataFields, [&](std::size_t i, const JsonHead& h) {
    switch (i) {
      case 0: m.video_width = json_u32(p, h); break;
      case 1: m.video_height = json_u32(p, h); break;
      case 2: m.capture_width = json_i32(p, h); break;
      case 3: m.capture_height = json_i32(p, h); break;
      case 4: m.capture_offset_x = json_i32(p, h); break;
      case 5: m.capture_offset_y = json_i32(p, h); break;
      case 6: m.editor_version = json_optional_text(p, h); break;
      case 7: m.capture_mode = json_optional_text(p, h); break;
    }
  });
  return m;
}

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
  return parse_whole<CursorData>(text, [](JsonPull& p, const JsonHead& head) {
    CursorData d;
    read_json_record(p, head, "struct CursorData", kDataFields, [&](std::size_t i, const JsonHead& h) {
      if (i == 0) d.metadata = read_metadata(p, h);
      if (i == 1) d.snapshots = read_snapshots(p, h);
    });
    return d;
  });
}

Outcome<std::vector<CursorSnapshot>> parse_cursor_snapshots_json(std::string_view text) {
  return parse_whole<std::vector<CursorSnapshot>>(text, read_snapshots);
}

// ---- writing ---------------------------------------------------------------

OJson cursor_data_to_json_value(const CursorData& data) {
  const CursorMetadata& m = data.metadata;
  OJson meta = OJson::object();
  meta["video_width"] = m.video_width;
  meta["video_height"] = m.video_height;
  meta["capture_width"] = m.capture_width;
  meta["capture_height"] = m.capture_height;
  meta["capture_offset_x"] = m.capture_offset_x;
  meta["capture_offset_y"] = m.capture_offset_y;
  if (m.editor_version) meta["editor_version"] = *m.editor_version;
  if (m.capture_mode) meta["capture_mode"] = *m.capture_mode;
  OJson snapshots = OJson::array();
  for (const CursorSnapshot& s : data.snapshots) {
    OJson o = OJson::object();
    o["timestamp"] = s.timestamp;  // non-finite values are written as null
    o["x"] = s.x;
    o["y"] = s.y;
    o["button_pressed"] = s.button_pressed;
    o["cursor_type"] = std::string(cursor_shape_name(s.cursor_type));
    snapshots.push_back(std::move(o));
  }
  OJson out = OJson::object();
  out["metadata"] = std::move(meta);
  out["snapshots"] = std::move(snapshots);
  return out;
}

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
  OJson meta = cursor_data_to_json_value(CursorData{metadata, {}})["metadata"];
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
