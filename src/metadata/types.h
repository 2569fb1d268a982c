#pragma once
// The capture metadata records of "metadata.msgpack", in field declaration order:
// that order is the key order written, the position order of the array form and
// the field index a reader accepts as a key. Plain values, built whole.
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

// "down" / "up": the written form of a key event's type.
const char* key_event_type_name(KeyEventType type);

}  // namespace vantelor
