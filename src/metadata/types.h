#pragma once
// The capture metadata records of "metadata.msgpack", and their fields as every
// format sees them (the traits after each section): the declared order is the
// key order written, the position order of the array form and the field index a
// reader accepts as a key. Plain values, built whole.
#include "base/record_fields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// ---- cursor section ------------------------------------------------------

struct CursorState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool button_pressed = false;
  std::uint64_t cursor_type = 0;  // index into CursorDataV2::type_map
  bool operator==(const CursorState&) const = default;
};

// One moment at which something changed; fields it does not carry keep their value.
struct CursorChange {
  double t = 0;
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  std::optional<bool> button_pressed;
  std::optional<std::uint64_t> cursor_type;
  bool operator==(const CursorChange&) const = default;
};

struct CursorDataV2 {
  CursorState initial;
  std::vector<CursorChange> changes;
  std::vector<std::string> type_map;
  bool operator==(const CursorDataV2&) const = default;
};

template <>
struct RecordTraits<CursorState> {
  static constexpr const char* name = "CursorState";
  template <class F>
  static void fields(F&& f) {
    f("x", &CursorState::x);
    f("y", &CursorState::y);
    f("button_pressed", &CursorState::button_pressed);
    f("cursor_type", &CursorState::cursor_type);
  }
};

template <>
struct RecordTraits<CursorChange> {
  static constexpr const char* name = "CursorChange";
  template <class F>
  static void fields(F&& f) {
    using enum FieldOption;
    f("t", &CursorChange::t);
    f("x", &CursorChange::x, OmitWhenNone);
    f("y", &CursorChange::y, OmitWhenNone);
    f("button_pressed", &CursorChange::button_pressed, OmitWhenNone);
    f("cursor_type", &CursorChange::cursor_type, OmitWhenNone);
  }
};

template <>
struct RecordTraits<CursorDataV2> {
  static constexpr const char* name = "CursorDataV2";
  template <class F>
  static void fields(F&& f) {
    f("initial", &CursorDataV2::initial);
    f("changes", &CursorDataV2::changes);
    f("type_map", &CursorDataV2::type_map);
  }
};

// ---- keyboard section ----------------------------------------------------

enum class KeyEventType { Down, Up };

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;  // a Windows (Super) key
  bool operator==(const KeyModifiers&) const = default;
};

struct KeyboardEvent {
  double t = 0;
  std::string key;
  KeyEventType type = KeyEventType::Down;
  std::optional<KeyModifiers> modifiers;
  bool operator==(const KeyboardEvent&) const = default;
};

struct KeyboardData {
  std::vector<KeyboardEvent> events;
  bool operator==(const KeyboardData&) const = default;
};

template <>
struct FixedTexts<KeyEventType> {
  static constexpr const char* name = "KeyEventType";
  static constexpr std::array<const char*, 2> texts{"down", "up"};
};

// A modifier is written only when it is held.
template <>
struct RecordTraits<KeyModifiers> {
  static constexpr const char* name = "KeyModifiers";
  template <class F>
  static void fields(F&& f) {
    using enum FieldOption;
    f("shift", &KeyModifiers::shift, OmitWhenDefault);
    f("ctrl", &KeyModifiers::ctrl, OmitWhenDefault);
    f("alt", &KeyModifiers::alt, OmitWhenDefault);
    f("meta", &KeyModifiers::meta, OmitWhenDefault);
  }
};

template <>
struct RecordTraits<KeyboardEvent> {
  static constexpr const char* name = "KeyboardEvent";
  template <class F>
  static void fields(F&& f) {
    f("t", &KeyboardEvent::t);
    f("key", &KeyboardEvent::key);
    f("type", &KeyboardEvent::type);
    f("modifiers", &KeyboardEvent::modifiers, FieldOption::OmitWhenNone);
  }
};

template <>
struct RecordTraits<KeyboardData> {
  static constexpr const char* name = "KeyboardData";
  template <class F>
  static void fields(F&& f) {
    f("events", &KeyboardData::events);
  }
};

// ---- audio section (read when present; never written by the capture) -----

enum class AudioTrackType { System, Microphone };

struct AudioTrackInfo {
  std::string id;
  AudioTrackType type = AudioTrackType::System;
  std::uint32_t sample_rate = 0;
  std::uint8_t channels = 0;
  bool operator==(const AudioTrackInfo&) const = default;
};

struct AudioData {
  bool system_audio = false;
  bool microphone = false;
  std::optional<std::vector<AudioTrackInfo>> tracks;  // absent differs from empty
  bool operator==(const AudioData&) const = default;
};

template <>
struct FixedTexts<AudioTrackType> {
  static constexpr const char* name = "AudioTrackType";
  static constexpr std::array<const char*, 2> texts{"system", "microphone"};
};

template <>
struct RecordTraits<AudioTrackInfo> {
  static constexpr const char* name = "AudioTrackInfo";
  template <class F>
  static void fields(F&& f) {
    f("id", &AudioTrackInfo::id);
    f("type", &AudioTrackInfo::type);
    f("sample_rate", &AudioTrackInfo::sample_rate);
    f("channels", &AudioTrackInfo::channels);
  }
};

template <>
struct RecordTraits<AudioData> {
  static constexpr const char* name = "AudioData";
  template <class F>
  static void fields(F&& f) {
    f("system_audio", &AudioData::system_audio);
    f("microphone", &AudioData::microphone);
    f("tracks", &AudioData::tracks, FieldOption::OmitWhenNone);
  }
};

// ---- container -----------------------------------------------------------

struct RecordingInfo {
  std::uint32_t video_width = 0;
  std::uint32_t video_height = 0;
  std::int32_t capture_width = 0;
  std::int32_t capture_height = 0;
  std::int32_t capture_offset_x = 0;
  std::int32_t capture_offset_y = 0;
  std::uint32_t fps = 0;
  double duration = 0;
  std::optional<std::string> created_at;
  std::optional<std::string> editor_version;
  std::optional<std::string> capture_mode;
  bool operator==(const RecordingInfo&) const = default;
};

struct RecordingMetadataV2 {
  std::uint32_t version = 2;
  RecordingInfo recording;
  CursorDataV2 cursor;
  std::optional<KeyboardData> keyboard;
  std::optional<AudioData> audio;
  bool operator==(const RecordingMetadataV2&) const = default;
};

// The offsets and the three texts may be missing, in either form: they then take
// their defaults.
template <>
struct RecordTraits<RecordingInfo> {
  static constexpr const char* name = "RecordingInfo";
  template <class F>
  static void fields(F&& f) {
    using R = RecordingInfo;
    using enum FieldOption;
    f("video_width", &R::video_width);
    f("video_height", &R::video_height);
    f("capture_width", &R::capture_width);
    f("capture_height", &R::capture_height);
    f("capture_offset_x", &R::capture_offset_x, DefaultWhenMissing);
    f("capture_offset_y", &R::capture_offset_y, DefaultWhenMissing);
    f("fps", &R::fps);
    f("duration", &R::duration);
    f("created_at", &R::created_at, OmitWhenNone, DefaultWhenMissing);
    f("editor_version", &R::editor_version, OmitWhenNone, DefaultWhenMissing);
    f("capture_mode", &R::capture_mode, OmitWhenNone, DefaultWhenMissing);
  }
};

template <>
struct RecordTraits<RecordingMetadataV2> {
  static constexpr const char* name = "RecordingMetadataV2";
  template <class F>
  static void fields(F&& f) {
    using R = RecordingMetadataV2;
    f("version", &R::version);
    f("recording", &R::recording);
    f("cursor", &R::cursor);
    f("keyboard", &R::keyboard, FieldOption::OmitWhenNone);
    f("audio", &R::audio, FieldOption::OmitWhenNone);
  }
};

}  // namespace vantelor
