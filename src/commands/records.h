#pragma once
// Record arguments of the command surface, with their JSON keys in declaration order.
#include "autozoom/zoom_region.h"
#include "commands/decode.h"
#include "session/recording_options.h"

#include <optional>
#include <string>

namespace vantelor {

template <>
struct Decoder<float> {
  static std::string expected() { return "f32"; }
  static float decode(const DecodeInput& in) {
    if (!in.value.is_number()) throw invalid_type(in.value, expected());
    return in.value.get<float>();
  }
};

// The audio edits of an export; its owner decodes the members.
using AudioEditOptions = JsonObject;
// The project document; its owner decodes the members.
using ProjectData = JsonObject;

struct AudioMuxConfig {
  std::optional<std::string> system_audio_path;
  std::optional<std::string> mic_audio_path;
  AudioEditOptions edit_options;
};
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

struct ChunkExportSettings {
  std::string output_path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fps = 0;
  std::optional<std::string> audio_path;
  std::optional<AudioMuxConfig> audio_config;
};
template <>
struct RecordTraits<ChunkExportSettings> {
  static constexpr const char* name = "ChunkExportSettings";
  template <class F>
  static void fields(F&& f) {
    f("output_path", &ChunkExportSettings::output_path);
    f("width", &ChunkExportSettings::width);
    f("height", &ChunkExportSettings::height);
    f("fps", &ChunkExportSettings::fps);
    f("audio_path", &ChunkExportSettings::audio_path);
    f("audio_config", &ChunkExportSettings::audio_config);
  }
};

template <>
struct RecordTraits<ZoomRegion> {
  static constexpr const char* name = "ZoomRegion";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &ZoomRegion::start_time);
    f("end_time", &ZoomRegion::end_time);
    f("target_x", &ZoomRegion::target_x);
    f("target_y", &ZoomRegion::target_y);
    f("zoom_level", &ZoomRegion::zoom_level);
  }
};

struct SpeedRegion {
  double start_time = 0;
  double end_time = 0;
  double speed = 1;
};
template <>
struct RecordTraits<SpeedRegion> {
  static constexpr const char* name = "SpeedRegion";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &SpeedRegion::start_time);
    f("end_time", &SpeedRegion::end_time);
    f("speed", &SpeedRegion::speed);
  }
};

struct SilencePeriod {
  double start_time = 0;
  double end_time = 0;
  double compression_factor = 0;
};
template <>
struct RecordTraits<SilencePeriod> {
  static constexpr const char* name = "SilencePeriod";
  template <class F>
  static void fields(F&& f) {
    f("start_time", &SilencePeriod::start_time);
    f("end_time", &SilencePeriod::end_time);
    f("compression_factor", &SilencePeriod::compression_factor);
  }
};

}  // namespace vantelor
