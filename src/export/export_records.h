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

// How a field behaves when it is absent (object form) or left off the end (array form).
enum class FieldRule {
  Required,           // absent or null fails
  Optional,           // absent or null is none; in the array form the element must be there
  OptionalDefaulted,  // absent or null is none; may be left off the end of the array
  ListDefaulted,      // absent is empty, null fails; may be left off the end
  TextDefaulted,      // absent is "", null fails; may be left off the end
};

template <class T>
struct ExportRecordTraits;  // name, field_count, fields(f) with f(key, debug_name, member, rule)

template <class T>
concept ExportRecord = requires { ExportRecordTraits<T>::field_count; };

// Decodes one record from a JSON object or array; throws DecodeFailure.
template <ExportRecord T>
T decode_export_record(const DecodeInput& in);

template <ExportRecord T>
struct Decoder<T> {
  static std::string expected() { return std::string("struct ") + ExportRecordTraits<T>::name; }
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
struct ExportRecordTraits<TrimRegion> {
  static constexpr const char* name = "TrimRegion";
  static constexpr std::size_t field_count = 3;
  template <class F>
  static void fields(F&& f) {
    f("id", "id", &TrimRegion::id, FieldRule::TextDefaulted);
    f("start_time", "start_time", &TrimRegion::start_time, FieldRule::Required);
    f("end_time", "end_time", &TrimRegion::end_time, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<ExportSpeedRegion> {
  static constexpr const char* name = "SpeedRegion";
  static constexpr std::size_t field_count = 4;
  template <class F>
  static void fields(F&& f) {
    f("id", "id", &ExportSpeedRegion::id, FieldRule::TextDefaulted);
    f("start_time", "start_time", &ExportSpeedRegion::start_time, FieldRule::Required);
    f("end_time", "end_time", &ExportSpeedRegion::end_time, FieldRule::Required);
    f("speed", "speed", &ExportSpeedRegion::speed, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<VolumeSegment> {
  static constexpr const char* name = "VolumeSegment";
  static constexpr std::size_t field_count = 3;
  template <class F>
  static void fields(F&& f) {
    f("start_time", "start_time", &VolumeSegment::start_time, FieldRule::Required);
    f("end_time", "end_time", &VolumeSegment::end_time, FieldRule::Required);
    f("volume", "volume", &VolumeSegment::volume, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<SegmentMapping> {
  static constexpr const char* name = "SegmentMapping";
  static constexpr std::size_t field_count = 5;
  template <class F>
  static void fields(F&& f) {
    f("timelineStart", "timeline_start", &SegmentMapping::timeline_start, FieldRule::Required);
    f("timelineEnd", "timeline_end", &SegmentMapping::timeline_end, FieldRule::Required);
    f("sourceStart", "source_start", &SegmentMapping::source_start, FieldRule::Required);
    f("sourceEnd", "source_end", &SegmentMapping::source_end, FieldRule::Required);
    f("speed", "speed", &SegmentMapping::speed, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<BackgroundMusicConfig> {
  static constexpr const char* name = "BackgroundMusicConfig";
  static constexpr std::size_t field_count = 4;
  template <class F>
  static void fields(F&& f) {
    f("enabled", "enabled", &BackgroundMusicConfig::enabled, FieldRule::Required);
    f("path", "path", &BackgroundMusicConfig::path, FieldRule::Required);
    f("volume", "volume", &BackgroundMusicConfig::volume, FieldRule::Required);
    f("fade_out_duration", "fade_out_duration", &BackgroundMusicConfig::fade_out_duration, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<OutroBgmConfig> {
  static constexpr const char* name = "OutroBgmConfig";
  static constexpr std::size_t field_count = 5;
  template <class F>
  static void fields(F&& f) {
    f("path", "path", &OutroBgmConfig::path, FieldRule::Required);
    f("duration", "duration", &OutroBgmConfig::duration, FieldRule::Required);
    f("volume", "volume", &OutroBgmConfig::volume, FieldRule::Required);
    f("fade_in", "fade_in", &OutroBgmConfig::fade_in, FieldRule::Required);
    f("fade_out", "fade_out", &OutroBgmConfig::fade_out, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<ClickSoundConfig> {
  static constexpr const char* name = "ClickSoundConfig";
  static constexpr std::size_t field_count = 2;
  template <class F>
  static void fields(F&& f) {
    f("path", "path", &ClickSoundConfig::path, FieldRule::Required);
    f("volume", "volume", &ClickSoundConfig::volume, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<AudioEditOptions> {
  static constexpr const char* name = "AudioEditOptions";
  static constexpr std::size_t field_count = 17;
  template <class F>
  static void fields(F&& f) {
    using O = AudioEditOptions;
    using R = FieldRule;
    f("trim_regions", "trim_regions", &O::trim_regions, R::Required);
    f("quick_trim_start", "quick_trim_start", &O::quick_trim_start, R::Required);
    f("quick_trim_end", "quick_trim_end", &O::quick_trim_end, R::Required);
    f("speed_regions", "speed_regions", &O::speed_regions, R::Required);
    f("volume", "volume", &O::volume, R::Required);
    f("mic_volume", "mic_volume", &O::mic_volume, R::Optional);
    f("volume_segments", "volume_segments", &O::volume_segments, R::ListDefaulted);
    f("mic_volume_segments", "mic_volume_segments", &O::mic_volume_segments, R::ListDefaulted);
    f("original_duration", "original_duration", &O::original_duration, R::Required);
    f("mic_audio_path", "mic_audio_path", &O::mic_audio_path, R::Optional);
    f("background_music", "background_music", &O::background_music, R::OptionalDefaulted);
    f("video_output_duration", "video_output_duration", &O::video_output_duration, R::OptionalDefaulted);
    f("outro_bgm", "outro_bgm", &O::outro_bgm, R::OptionalDefaulted);
    f("segment_mappings", "segment_mappings", &O::segment_mappings, R::ListDefaulted);
    f("click_sound", "click_sound", &O::click_sound, R::OptionalDefaulted);
    f("audio_offset", "audio_offset", &O::audio_offset, R::OptionalDefaulted);
    f("mic_audio_offset", "mic_audio_offset", &O::mic_audio_offset, R::OptionalDefaulted);
  }
};

template <>
struct ExportRecordTraits<AudioMuxConfig> {
  static constexpr const char* name = "AudioMuxConfig";
  static constexpr std::size_t field_count = 3;
  template <class F>
  static void fields(F&& f) {
    f("system_audio_path", "system_audio_path", &AudioMuxConfig::system_audio_path, FieldRule::Optional);
    f("mic_audio_path", "mic_audio_path", &AudioMuxConfig::mic_audio_path, FieldRule::Optional);
    f("edit_options", "edit_options", &AudioMuxConfig::edit_options, FieldRule::Required);
  }
};

template <>
struct ExportRecordTraits<ChunkExportSettings> {
  static constexpr const char* name = "ChunkExportSettings";
  static constexpr std::size_t field_count = 6;
  template <class F>
  static void fields(F&& f) {
    using S = ChunkExportSettings;
    f("output_path", "output_path", &S::output_path, FieldRule::Required);
    f("width", "width", &S::width, FieldRule::Required);
    f("height", "height", &S::height, FieldRule::Required);
    f("fps", "fps", &S::fps, FieldRule::Required);
    f("audio_path", "audio_path", &S::audio_path, FieldRule::Optional);
    f("audio_config", "audio_config", &S::audio_config, FieldRule::OptionalDefaulted);
  }
};

}  // namespace vantelor
