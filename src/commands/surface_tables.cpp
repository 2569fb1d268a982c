#include "commands/surface_tables.h"

#include "commands/commands.h"
#include "commands/records.h"
#include "commands/shell_operations.h"
#include "commands/system_info.h"
#include "export/export_records.h"
#include "ffmpeg/ffmpeg_path.h"
#include "session/recording_session.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantelor {

// Named, as well as file-local: in a batched build this file shares its unit with others.
namespace surface_tables {
namespace {

// Every record of the command surface, by its C++ name (the name the type map
// gives it: two records share the wire name SpeedRegion).
#define VANTELOR_COMMAND_RECORDS(X)                                                                              \
  X(RecordingOptions) X(CaptureArea) X(CameraRecordingConfig) X(StartRecordingResult) X(StopRecordingResult)    \
  X(ZoomRegion) X(SpeedRegion) X(SilencePeriod) X(ChunkExportSettings) X(AudioMuxConfig) X(AudioEditOptions)    \
  X(TrimRegion) X(ExportSpeedRegion) X(VolumeSegment) X(SegmentMapping) X(BackgroundMusicConfig)                \
  X(OutroBgmConfig) X(ClickSoundConfig) X(DialogFilter) X(FfmpegStatus) X(SystemInfo) X(DisplayInfo)

// A record that a listed record holds must be listed too: without a name here it does not build.
template <class T>
struct ListedName;
#define VANTELOR_LISTED_NAME(T)                   \
  template <>                                     \
  struct ListedName<T> {                          \
    static constexpr const char* value = #T;      \
  };
VANTELOR_COMMAND_RECORDS(VANTELOR_LISTED_NAME)
#undef VANTELOR_LISTED_NAME

template <class T>
struct Shape {
  static constexpr bool optional = false, list = false, pair = false;
};
template <class T>
struct Shape<std::optional<T>> {
  static constexpr bool optional = true, list = false, pair = false;
  using Inner = T;
};
template <class T>
struct Shape<std::vector<T>> {
  static constexpr bool optional = false, list = true, pair = false;
  using Inner = T;
};
template <class A, class B>
struct Shape<std::pair<A, B>> {
  static constexpr bool optional = false, list = false, pair = true;
  using First = A;
  using Second = B;
};

template <class>
constexpr bool kUnknownFieldType = false;

template <class T>
Json type_of() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, Isize> || std::is_same_v<T, Usize>) {
    return Decoder<T>::expected();  // the number's kind as rejections name it: "u32", "f64", ...
  } else if constexpr (std::is_same_v<T, Json>) {
    return "json";
  } else if constexpr (std::is_same_v<T, JsonObject>) {
    return "object";
  } else if constexpr (std::is_same_v<T, Bytes>) {
    return "bytes";
  } else if constexpr (std::is_same_v<T, TextMap>) {
    return Json{{"map", "string"}};
  } else if constexpr (Shape<T>::optional) {
    return Json{{"optional", type_of<typename Shape<T>::Inner>()}};
  } else if constexpr (Shape<T>::list) {
    return Json{{"list", type_of<typename Shape<T>::Inner>()}};
  } else if constexpr (Shape<T>::pair) {
    return Json{{"tuple", Json::array({type_of<typename Shape<T>::First>(), type_of<typename Shape<T>::Second>()})}};
  } else if constexpr (Record<T> || ExportRecord<T>) {
    return Json{{"record", ListedName<T>::value}};
  } else {
    static_assert(kUnknownFieldType<T>, "a field type the command record tables cannot name");
  }
}

template <class T, class Member>
using FieldOf = std::remove_cvref_t<decltype(std::declval<T&>().*std::declval<Member>())>;

Json field(const char* key, Json type, bool required) {
  return Json{{"key", key}, {"type", std::move(type)}, {"required", required}};
}

// Absent is allowed exactly where the decoder allows it: a std::optional field of a
// record, a field of an export record whose rule is not Required.
template <class T>
Json table_of() {
  Json fields = Json::array();
  if constexpr (Record<T>) {
    RecordTraits<T>::fields([&](const char* key, auto member) {
      using Field = FieldOf<T, decltype(member)>;
      fields.push_back(field(key, type_of<Field>(), !IsOptional<Field>::value));
    });
    return Json{{"wire_name", RecordTraits<T>::name}, {"fields", std::move(fields)}};
  } else {
    ExportRecordTraits<T>::fields([&](const char* key, const char*, auto member, FieldRule rule) {
      using Field = FieldOf<T, decltype(member)>;
      fields.push_back(field(key, type_of<Field>(), rule == FieldRule::Required));
    });
    return Json{{"wire_name", ExportRecordTraits<T>::name}, {"fields", std::move(fields)}};
  }
}

}  // namespace
}  // namespace surface_tables

Json command_surface_tables() {
  using surface_tables::table_of;
  CommandTable table = build_command_table();
  register_shell_operations(table);
  register_test_control(table);
  std::vector<std::string> names = table.names();
  std::sort(names.begin(), names.end());
  std::vector<std::string> refused = refused_shell_operations();
  std::sort(refused.begin(), refused.end());
  Json records = Json::object();
#define VANTELOR_TABLE(T) records[#T] = table_of<T>();
  VANTELOR_COMMAND_RECORDS(VANTELOR_TABLE)
#undef VANTELOR_TABLE
  return Json{{"commands", names}, {"refused", refused}, {"records", std::move(records)}};
}
#undef VANTELOR_COMMAND_RECORDS

int print_command_surface(int, char**) {
  const std::string text = command_surface_tables().dump(2) + "\n";
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}

}  // namespace vantelor
