#pragma once
// Record arguments of the command surface, with their JSON keys in declaration order.
#include "autozoom/zoom_region.h"
#include "base/decode.h"
#include "edits/silence_detect.h"
#include "edits/speed_timeline.h"
#include "platform/shell/shell_backend.h"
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

template <>
struct RecordTraits<DialogFilter> {
  static constexpr const char* name = "DialogFilter";
  template <class F>
  static void fields(F&& f) {
    f("name", &DialogFilter::name);
    f("extensions", &DialogFilter::extensions);
  }
};

}  // namespace vantelor
