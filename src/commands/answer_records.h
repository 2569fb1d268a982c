#pragma once
// Records the commands answer with, written through their field tables: the
// surface tables print the same tables, so the front end's answer types are
// generated rather than kept beside the core by hand.
#include "audio/audio_devices.h"
#include "base/json.h"
#include "captions/whisper_models.h"
#include "files/font_names.h"
#include "files/wallpaper_import.h"

namespace vantelor {

template <>
struct RecordTraits<AudioDevice> {
  static constexpr const char* name = "AudioDevice";
  template <class F>
  static void fields(F&& f) {
    f("id", &AudioDevice::id);
    f("name", &AudioDevice::name);
    f("is_default", &AudioDevice::is_default);
    f("device_type", &AudioDevice::device_type);
  }
};

template <>
struct RecordTraits<SystemFont> {
  static constexpr const char* name = "SystemFont";
  template <class F>
  static void fields(F&& f) {
    f("name", &SystemFont::name);
    f("family", &SystemFont::family);
  }
};

template <>
struct RecordTraits<WhisperModelStatus> {
  static constexpr const char* name = "WhisperModelStatus";
  template <class F>
  static void fields(F&& f) {
    f("model", &WhisperModelStatus::model);
    f("installed", &WhisperModelStatus::installed);
    f("size_bytes", &WhisperModelStatus::size_bytes);
    f("path", &WhisperModelStatus::path);
  }
};

template <>
struct RecordTraits<ImportedWallpaper> {
  static constexpr const char* name = "ImportedWallpaper";
  template <class F>
  static void fields(F&& f) {
    f("relative_path", &ImportedWallpaper::relative_path);
    f("width", &ImportedWallpaper::width);
    f("height", &ImportedWallpaper::height);
    f("downsampled", &ImportedWallpaper::downsampled);
  }
};

}  // namespace vantelor
