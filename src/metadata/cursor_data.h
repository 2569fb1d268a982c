#pragma once
// The full-sample cursor record: the editor's form of a capture's cursor, the
// contents of the older "cursor_data.json", and the reply of load_cursor_data.
#include "base/outcome.h"
#include "base/record_fields.h"
#include "platform/input/cursor_shape.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantelor {

inline constexpr const char* kLegacyCursorFileName = "cursor_data.json";

struct CursorSnapshot {
  double timestamp = 0;  // seconds since the tracker started
  std::int32_t x = 0;    // relative to the captured region's top-left corner
  std::int32_t y = 0;
  bool button_pressed = false;
  CursorShape cursor_type = CursorShape::Arrow;
  bool operator==(const CursorSnapshot&) const = default;
};

struct CursorMetadata {
  std::uint32_t video_width = 1920;
  std::uint32_t video_height = 1080;
  std::int32_t capture_width = 1920;
  std::int32_t capture_height = 1080;
  std::int32_t capture_offset_x = 0;
  std::int32_t capture_offset_y = 0;
  std::optional<std::string> editor_version;
  std::optional<std::string> capture_mode;
  bool operator==(const CursorMetadata&) const = default;
};

struct CursorData {
  CursorMetadata metadata;  // the defaults are those of a file that holds only snapshots
  std::vector<CursorSnapshot> snapshots;
  bool operator==(const CursorData&) const = default;
};

// The fields as the older file and the editor's JSON carry them. A field that may
// be missing takes its default, in the object form and at the end of the array form.
template <>
struct RecordTraits<CursorSnapshot> {
  static constexpr const char* name = "CursorSnapshot";
  template <class F>
  static void fields(F&& f) {
    f("timestamp", &CursorSnapshot::timestamp);
    f("x", &CursorSnapshot::x);
    f("y", &CursorSnapshot::y);
    f("button_pressed", &CursorSnapshot::button_pressed);
    f("cursor_type", &CursorSnapshot::cursor_type, FieldOption::DefaultWhenMissing);
  }
};

template <>
struct RecordTraits<CursorMetadata> {
  static constexpr const char* name = "CursorMetadata";
  template <class F>
  static void fields(F&& f) {
    using M = CursorMetadata;
    using enum FieldOption;
    f("video_width", &M::video_width);
    f("video_height", &M::video_height);
    f("capture_width", &M::capture_width);
    f("capture_height", &M::capture_height);
    f("capture_offset_x", &M::capture_offset_x, DefaultWhenMissing);
    f("capture_offset_y", &M::capture_offset_y, DefaultWhenMissing);
    f("editor_version", &M::editor_version, OmitWhenNone, DefaultWhenMissing);
    f("capture_mode", &M::capture_mode, OmitWhenNone, DefaultWhenMissing);
  }
};

template <>
struct RecordTraits<CursorData> {
  static constexpr const char* name = "CursorData";
  template <class F>
  static void fields(F&& f) {
    f("metadata", &CursorData::metadata);
    f("snapshots", &CursorData::snapshots);
  }
};

// The compact JSON the editor receives; times shortest round-trip, non-finite null.
// cursor_data_to_json writes the text straight from the records (CursorJsonWriter);
// the tree form is the reference that text is held to, byte for byte.
nlohmann::ordered_json cursor_data_to_json_value(const CursorData& data);
std::string cursor_data_to_json(const CursorData& data);

// cursor_data_to_json's text written snapshot by snapshot, without a JSON tree:
// an hour of samples is a 20 MB text that a tree of 216,000 objects would take
// several times over, and most of a second to build. The metadata first, then each
// snapshot in order; the text is the one dump() of the tree gives (numbers by
// nlohmann's own shortest form, non-finite times null, strings escaped by it).
class CursorJsonWriter {
 public:
  // expected_snapshots: how many will come, so the text is reserved once.
  CursorJsonWriter(const CursorMetadata& metadata, std::size_t expected_snapshots);
  void add(const CursorSnapshot& s);
  std::size_t count() const { return count_; }
  std::string finish() &&;

 private:
  std::string out_;
  std::size_t count_ = 0;
};

// Reads the text of "cursor_data.json" as a CursorData (object or array form), or
// answers the reader's error text, which names the field and the line and column.
Outcome<CursorData> parse_cursor_data_json(std::string_view text);
// Reads the text as a bare array of snapshots.
Outcome<std::vector<CursorSnapshot>> parse_cursor_snapshots_json(std::string_view text);

}  // namespace vantelor
