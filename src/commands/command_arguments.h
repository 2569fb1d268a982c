#pragma once
// What a command reads from its request, declared where the command is registered.
// CommandCall::arg refuses a key its command did not declare, or declared as another
// type, so the declaration and the body cannot disagree; the surface tables print the
// declarations, and the front end's type map is generated from that print.
#include "base/decode.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace vantelor {

// Every record of the command surface, by its C++ name (the name the type map gives
// it: two records share the wire name SpeedRegion).
#define VANTELOR_COMMAND_RECORDS(X)                                                                          \
  X(RecordingOptions) X(CaptureArea) X(CameraRecordingConfig) X(StartRecordingResult) X(StopRecordingResult) \
  X(ZoomRegion) X(SpeedRegion) X(SilencePeriod) X(ChunkExportSettings) X(AudioMuxConfig) X(AudioEditOptions) \
  X(TrimRegion) X(ExportSpeedRegion) X(VolumeSegment) X(SegmentMapping) X(BackgroundMusicConfig)             \
  X(OutroBgmConfig) X(ClickSoundConfig) X(DialogFilter) X(FfmpegStatus) X(SystemInfo) X(DisplayInfo)         \
  X(AudioDevice) X(SystemFont) X(WhisperModelStatus) X(ImportedWallpaper) X(RecordingEntry) X(MonitorInfo)   \
  X(CaptureWindowInfo) X(TranscriptionSegment) X(TranscriptionResult)

#define VANTELOR_DECLARE_RECORD(T) struct T;
VANTELOR_COMMAND_RECORDS(VANTELOR_DECLARE_RECORD)
#undef VANTELOR_DECLARE_RECORD

// A record that an argument or a listed record holds must be listed above: a type
// without a name here cannot be printed, and does not build.
template <class T>
struct ListedName;
#define VANTELOR_LISTED_NAME(T)              \
  template <>                                \
  struct ListedName<T> {                     \
    static constexpr const char* value = #T; \
  };
VANTELOR_COMMAND_RECORDS(VANTELOR_LISTED_NAME)
#undef VANTELOR_LISTED_NAME

// A type decoded from a byte list but held another way (read in place) prints as bytes.
template <class T>
struct PrintsAsBytes : std::is_same<T, Bytes> {};

namespace surface_type_detail {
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
constexpr bool kUnknownType = false;
}  // namespace surface_type_detail

// A type as the surface tables print it (commands/surface_tables.h lists the forms).
template <class T>
Json surface_type() {
  using namespace surface_type_detail;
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
  } else if constexpr (PrintsAsBytes<T>::value) {
    return "bytes";
  } else if constexpr (std::is_same_v<T, TextMap>) {
    return Json{{"map", "string"}};
  } else if constexpr (FixedText<T>) {
    Json texts = Json::array();
    for (const char* text : FixedTexts<T>::texts) texts.push_back(text);
    return Json{{"one_of", std::move(texts)}};
  } else if constexpr (IsOptionalKey<T>::value) {
    return surface_type<typename T::value_type>();  // its absence is the field's "required": false
  } else if constexpr (Shape<T>::optional) {
    return Json{{"optional", surface_type<typename Shape<T>::Inner>()}};
  } else if constexpr (Shape<T>::list) {
    return Json{{"list", surface_type<typename Shape<T>::Inner>()}};
  } else if constexpr (Shape<T>::pair) {
    return Json{{"tuple", Json::array({surface_type<typename Shape<T>::First>(),
                                       surface_type<typename Shape<T>::Second>()})}};
  } else if constexpr (requires { ListedName<T>::value; }) {
    return Json{{"record", ListedName<T>::value}};
  } else {
    static_assert(kUnknownType<T>, "a type the command surface tables cannot name");
  }
}

// One key a command reads: absent is allowed exactly where the body reads a std::optional.
struct DeclaredArgument {
  std::string_view key;
  std::type_index type;
  bool optional;
  Json (*printed_type)();
};

template <class T>
DeclaredArgument argument(std::string_view key) {
  return {key, std::type_index(typeid(T)), IsOptional<T>::value, &surface_type<T>};
}

// The keys of a JSON object, in the order the body reads them; or, for a command
// that takes its request's bytes whole, the raw body.
struct CommandArguments {
  std::vector<DeclaredArgument> keys;
  bool raw_body = false;

  CommandArguments() = default;
  CommandArguments(std::initializer_list<DeclaredArgument> declared) : keys(declared) {}
  static CommandArguments raw() {
    CommandArguments out;
    out.raw_body = true;
    return out;
  }
  const DeclaredArgument* find(std::string_view key) const {
    for (const DeclaredArgument& declared : keys) {
      if (declared.key == key) return &declared;
    }
    return nullptr;
  }
};

}  // namespace vantelor
