#pragma once
// Records the commands answer with, written through their field tables: the
// surface tables print the same tables, so the front end's answer types are
// generated rather than kept beside the core by hand.
#include "audio/audio_devices.h"
#include "base/json.h"
#include "captions/transcription.h"
#include "captions/whisper_models.h"
#include "files/font_names.h"
#include "files/wallpaper_import.h"
#include "library/recording_entry.h"
#include "platform/capture/capture_backend.h"
#include "platform/system/system_backend.h"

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

template <>
struct FixedTexts<RecordingStatus> {
  static constexpr std::array texts{"ready", "failed"};
};

// Both nullable keys are always written: the page relies on every key being there.
template <>
struct RecordTraits<RecordingEntry> {
  static constexpr const char* name = "RecordingEntry";
  template <class F>
  static void fields(F&& f) {
    f("id", &RecordingEntry::id);
    f("file_path", &RecordingEntry::file_path);
    f("file_size", &RecordingEntry::file_size);
    f("duration", &RecordingEntry::duration);
    f("created_at", &RecordingEntry::created_at);
    f("thumbnail_path", &RecordingEntry::thumbnail_path);
    f("status", &RecordingEntry::status);
    f("error_message", &RecordingEntry::error_message);
  }
};

// The pages pick a monitor by its index: its place in the answered list.
template <>
struct RecordTraits<MonitorInfo> {
  static constexpr const char* name = "MonitorInfo";
  template <class F>
  static void fields(F&& f) {
    f("index", &MonitorInfo::index);
    f("name", &MonitorInfo::name);
    f("width", &MonitorInfo::width);
    f("height", &MonitorInfo::height);
    f("x", &MonitorInfo::x);
    f("y", &MonitorInfo::y);
    f("is_primary", &MonitorInfo::is_primary);
    f("display_id", &MonitorInfo::display_id);
    f("scale_factor", &MonitorInfo::scale_factor);
  }
};

template <>
struct RecordTraits<CaptureWindowInfo> {
  static constexpr const char* name = "CaptureWindowInfo";
  template <class F>
  static void fields(F&& f) {
    f("title", &CaptureWindowInfo::title);
    f("class_name", &CaptureWindowInfo::class_name);
    f("hwnd", &CaptureWindowInfo::hwnd);
    f("x", &CaptureWindowInfo::x);
    f("y", &CaptureWindowInfo::y);
    f("width", &CaptureWindowInfo::width);
    f("height", &CaptureWindowInfo::height);
    f("icon", &CaptureWindowInfo::icon);
  }
};

template <>
struct RecordTraits<TranscriptionSegment> {
  static constexpr const char* name = "TranscriptionSegment";
  template <class F>
  static void fields(F&& f) {
    f("index", &TranscriptionSegment::index);
    f("start_ms", &TranscriptionSegment::start_ms);
    f("end_ms", &TranscriptionSegment::end_ms);
    f("text", &TranscriptionSegment::text);
  }
};

template <>
struct RecordTraits<TranscriptionResult> {
  static constexpr const char* name = "TranscriptionResult";
  template <class F>
  static void fields(F&& f) {
    f("segments", &TranscriptionResult::segments);
  }
};

}  // namespace vantelor
