#pragma once
// The records a page sends to describe an export: the session settings, the audio
// tracks to mix and the edits applied to them. Plain values; the builders read the
// fields directly and sort copies where they need time order.
//
// Decoding is strict about JSON kinds and lenient about unknown keys: object keys
// are visited in ascending byte order (so a mistyped value wins over a missing
// field), missing fields are named in declaration order, and every record also
// reads as an array of its fields. Speeds must be finite and above 0: the tempo
// chain halves or doubles until the factor is in range, which never ends for 0.
#include "base/decode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct TrimRegion {
  std::string id;
  double start_time = 0;
  double end_time = 0;
};

// The export's speed region; the editor's apply_speed has a record of the same
// wire name with three fields (commands/records.h).
struct ExportSpeedRegion {
  std::string id;
  double start_time = 0;
  double end_time = 0;
  double speed = 1;
};

struct VolumeSegment {
  double start_time = 0;
  double end_time = 0;
  double volume = 1;
};

// Keys are camelCase on the wire (timelineStart, ...).
struct SegmentMapping {
  double timeline_start = 0;
  double timeline_end = 0;
  double source_start = 0;
  double source_end = 0;
  double speed = 1;
};

struct BackgroundMusicConfig {
  bool enabled = false;
  std::string path;
  double volume = 1;
  double fade_out_duration = 0;
};

struct OutroBgmConfig {
  std::string path;
  double duration = 0;
  double volume = 1;
  double fade_in = 0;
  double fade_out = 0;
};

struct ClickSoundConfig {
  std::string path;
  double volume = 1;
};

struct AudioEditOptions {
  std::vector<TrimRegion> trim_regions;
  double quick_trim_start = 0;
  double quick_trim_end = 0;
  std::vector<ExportSpeedRegion> speed_regions;
  double volume = 1;
  std::optional<double> mic_volume;  // none plays the microphone at 1.0, never at `volume`
  std::vector<VolumeSegment> volume_segments;
  std::vector<VolumeSegment> mic_volume_segments;
  double original_duration = 0;
  std::optional<std::string> mic_audio_path;
  std::optional<BackgroundMusicConfig> background_music;
  std::optional<double> video_output_duration;
  std::optional<OutroBgmConfig> outro_bgm;
  std::vector<SegmentMapping> segment_mappings;
  std::optional<ClickSoundConfig> click_sound;
  std::optional<double> audio_offset;      // >= 0 delays the system track, < 0 trims its lead
  std::optional<double> mic_audio_offset;  // the same for the microphone

  double mic_volume_or_default() const { return mic_volume.value_or(1.0); }
  // The length of the exported output: video_output_duration, else the source length.
  double output_length() const { return video_output_duration.value_or(original_duration); }
};

struct AudioMuxConfig {
  std::optional<std::string> system_audio_path;
  std::optional<std::string> mic_audio_path;
  AudioEditOptions edit_options;
};

struct ChunkExportSettings {
  std::string output_path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fps = 0;
  std::optional<std::string> audio_path;
  std::optional<AudioMuxConfig> audio_config;
};

// The records the export decodes by its own rules (export_records.cpp): keys read
// in byte order, every field that may be missing set to its default, speeds checked.
// Their fields are declared as every record's are (base/record_fields.h); a field
// marked DefaultWhenMissing may also be left off the end of the array form.
template <class T>
struct IsExportRecord : std::false_type {};

template <class T>
concept ExportRecord = Record<T> && IsExportRecord<T>::value;

// Decodes one record from a JSON object or array; throws DecodeFailure.
template <ExportRecord T>
T decode_export_record(const DecodeInput& in);

template <ExportRecord T>
struct Decoder<T> {
  static std::string expected() { return std::string("struct ") + RecordTraits<T>::name; }
  static T decode(const DecodeInput& in) { return decode_export_record<T>(in); }
};

// "AudioEditOptions { trim_regions: [], ..., mic_audio_offset: None }" as the logs show it.
std::string debug_text(const AudioEditOptions& options);
std::string debug_text(const TrimRegion& value);
std::string debug_text(const ExportSpeedRegion& value);
std::string debug_text(const VolumeSegment& value);
std::string debug_text(const SegmentMapping& value);
std::string debug_text(const BackgroundMusicConfig& value);
std::string debug_text(const OutroBgmConfig& value);
std::string debug_text(const ClickSoundConfig& value);

// ---- field tables ------------------------------------------------------------

template <>
struct IsExportRecord<TrimRegion> : std::true_type {};
template <>
struct RecordTraits<TrimRegion> {
  static constexpr const char* name = "TrimRegion";
  template <class F>
  static void fields(F&& f) {
    f("id", &TrimRegion::id, FieldOption::DefaultWhenMissing);
    f("start_time", &TrimRegion::start_time);
    f("end_time", &TrimRegion::end_time);
  }
};

template <>
struct IsExportRecord<ExportSpeedRegion> : std::true_type {};
template <>
struct RecordTraits<ExportSpeedRegion> {
  static constexpr const char* name = "SpeedRegion";
  template <class F>
  static void fields(F&& f) {
    f("id", &ExportSpeedRegion::id, FieldOption::DefaultWhenMissing);
    f("start_time", &ExportSpeedRegion::start_time);
    f("end_time", &ExportSpeedRegion::end_time);
    f("speed", &ExportSpeedRegion::speed);
  }
};

template <>
struct IsExportRecord<VolumeSegment> : std::true_type {};
template <>
struct RecordTraits<VolumeSegment> {
  static constexpr const char* name = "VolumeSegment";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &VolumeSegment::start_time);
    f("end_time", &VolumeSegment::end_time);
    f("volume", &VolumeSegment::volume);
  }
};

template <>
struct IsExportRecord<SegmentMapping> : std::true_type {};
template <>
struct RecordTraits<SegmentMapping> {
  static constexpr const char* name = "SegmentMapping";
  template <class F>
  static void fields(F&& f) {
    f("timelineStart", &SegmentMapping::timeline_start);
    f("timelineEnd", &SegmentMapping::timeline_end);
    f("sourceStart", &SegmentMapping::source_start);
    f("sourceEnd", &SegmentMapping::source_end);
    f("speed", &SegmentMapping::speed);
  }
};

template <>
struct IsExportRecord<BackgroundMusicConfig> : std::true_type {};
template <>
struct RecordTraits<BackgroundMusicConfig> {
  static constexpr const char* name = "BackgroundMusicConfig";
  template <class F>
  static void fields(F&& f) {
    f("enabled", &BackgroundMusicConfig::enabled);
    f("path", &BackgroundMusicConfig::path);
    f("volume", &BackgroundMusicConfig::volume);
    f("fade_out_duration", &BackgroundMusicConfig::fade_out_duration);
  }
};

template <>
struct IsExportRecord<OutroBgmConfig> : std::true_type {};
template <>
struct RecordTraits<OutroBgmConfig> {
  static constexpr const char* name = "OutroBgmConfig";
  template <class F>
  static void fields(F&& f) {
    f("path", &OutroBgmConfig::path);
    f("duration", &OutroBgmConfig::duration);
    f("volume", &OutroBgmConfig::volume);
    f("fade_in", &OutroBgmConfig::fade_in);
    f("fade_out", &OutroBgmConfig::fade_out);
  }
};

template <>
struct IsExportRecord<ClickSoundConfig> : std::true_type {};
template <>
struct RecordTraits<ClickSoundConfig> {
  static constexpr const char* name = "ClickSoundConfig";
  template <class F>
  static void fields(F&& f) {
    f("path", &ClickSoundConfig::path);
    f("volume", &ClickSoundConfig::volume);
  }
};

template <>
struct IsExportRecord<AudioEditOptions> : std::true_type {};
template <>
struct RecordTraits<AudioEditOptions> {
  static constexpr const char* name = "AudioEditOptions";
  template <class F>
  static void fields(F&& f) {
    using O = AudioEditOptions;
    f("trim_regions", &O::trim_regions);
    f("quick_trim_start", &O::quick_trim_start);
    f("quick_trim_end", &O::quick_trim_end);
    f("speed_regions", &O::speed_regions);
    f("volume", &O::volume);
    f("mic_volume", &O::mic_volume);
    f("volume_segments", &O::volume_segments, FieldOption::DefaultWhenMissing);
    f("mic_volume_segments", &O::mic_volume_segments, FieldOption::DefaultWhenMissing);
    f("original_duration", &O::original_duration);
    f("mic_audio_path", &O::mic_audio_path);
    f("background_music", &O::background_music, FieldOption::DefaultWhenMissing);
    f("video_output_duration", &O::video_output_duration, FieldOption::DefaultWhenMissing);
    f("outro_bgm", &O::outro_bgm, FieldOption::DefaultWhenMissing);
    f("segment_mappings", &O::segment_mappings, FieldOption::DefaultWhenMissing);
    f("click_sound", &O::click_sound, FieldOption::DefaultWhenMissing);
    f("audio_offset", &O::audio_offset, FieldOption::DefaultWhenMissing);
    f("mic_audio_offset", &O::mic_audio_offset, FieldOption::DefaultWhenMissing);
  }
};

template <>
struct IsExportRecord<AudioMuxConfig> : std::true_type {};
template <>
struct RecordTraits<AudioMuxConfig> {
  static constexpr const char* name = "AudioMuxConfig";
  template <class F>
  static void fields(F&& f) {
    f("system_audio_path", &AudioMuxConfig::system_audio_path);
    f("mic_audio_path", &AudioMuxConfig::mic_audio_path);
    f("edit_options", &AudioMuxConfig::edit_options);
  }
};

template <>
struct IsExportRecord<ChunkExportSettings> : std::true_type {};
template <>
struct RecordTraits<ChunkExportSettings> {
  static constexpr const char* name = "ChunkExportSettings";
  template <class F>
  static void fields(F&& f) {
    using S = ChunkExportSettings;
    f("output_path", &S::output_path);
    f("width", &S::width);
    f("height", &S::height);
    f("fps", &S::fps);
    f("audio_path", &S::audio_path);
    f("audio_config", &S::audio_config, FieldOption::DefaultWhenMissing);
  }
};

}  // namespace vantelor
