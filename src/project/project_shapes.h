#pragma once
// The declared keys of every project record, in written order. Optional members
// are written as null unless marked OmitWhenNone.
#include "project/project_data.h"
#include "project/record_codec.h"

namespace vantelor {

#define VANTELOR_SHAPE(Type)                        \
  template <>                                       \
  struct RecordTraits<Type> {                       \
    static constexpr const char* name = #Type;      \
    template <class F>                              \
    static void fields(F&& f);                      \
  };                                                \
  template <class F>                                \
  void RecordTraits<Type>::fields(F&& f)

VANTELOR_SHAPE(ProjectZoomRegion) {
  using R = ProjectZoomRegion;
  f("start_time", &R::start_time);
  f("end_time", &R::end_time);
  f("target_x", &R::target_x);
  f("target_y", &R::target_y);
  f("zoom_level", &R::zoom_level);
}

VANTELOR_SHAPE(ProjectSpeedRegion) {
  using R = ProjectSpeedRegion;
  f("start_time", &R::start_time);
  f("end_time", &R::end_time);
  f("speed", &R::speed);
}

VANTELOR_SHAPE(ProjectTrimRegion) {
  using R = ProjectTrimRegion;
  f("id", &R::id);
  f("start_time", &R::start_time);
  f("end_time", &R::end_time);
}

VANTELOR_SHAPE(ProjectCropRegion) {
  using R = ProjectCropRegion;
  f("x", &R::x);
  f("y", &R::y);
  f("width", &R::width);
  f("height", &R::height);
}

VANTELOR_SHAPE(ProjectBackground) {
  using R = ProjectBackground;
  f("type", &R::type);
  f("blur_amount", &R::blur_amount);
  f("wallpaper_id", &R::wallpaper_id);
  f("wallpaper_index", &R::wallpaper_index);
  f("gradient_index", &R::gradient_index);
  f("solid_color", &R::solid_color);
}

VANTELOR_SHAPE(ProjectCursor) {
  using R = ProjectCursor;
  f("show", &R::show);
  f("size", &R::size);
  f("preset_id", &R::preset_id);
}

VANTELOR_SHAPE(ProjectMotionBlur) {
  using R = ProjectMotionBlur;
  f("enabled", &R::enabled);
  f("strength", &R::strength);
  f("samples", &R::samples);
  f("shutterAngle", &R::shutter_angle);
}

VANTELOR_SHAPE(WebcamBorder) {
  using R = WebcamBorder;
  f("enabled", &R::enabled);
  f("width", &R::width);
  f("color", &R::color);
}

VANTELOR_SHAPE(WebcamShadow) {
  using R = WebcamShadow;
  f("enabled", &R::enabled);
  f("blur", &R::blur);
  f("color", &R::color);
  f("offsetX", &R::offset_x);
  f("offsetY", &R::offset_y);
}

VANTELOR_SHAPE(WebcamStyle) {
  using R = WebcamStyle;
  f("border", &R::border);
  f("shadow", &R::shadow);
  f("opacity", &R::opacity);
}

VANTELOR_SHAPE(WebcamTransition) {
  using R = WebcamTransition;
  f("type", &R::type);
  f("duration", &R::duration);
  f("easing", &R::easing);
  f("direction", &R::direction);
  f("delay", &R::delay);
}

VANTELOR_SHAPE(Position2D) {
  f("x", &Position2D::x);
  f("y", &Position2D::y);
}

VANTELOR_SHAPE(WebcamPipConfig) {
  using R = WebcamPipConfig;
  f("position", &R::position);
  f("size", &R::size);
  f("shape", &R::shape);
  f("cornerRadius", &R::corner_radius);
}

VANTELOR_SHAPE(WebcamSplitConfig) {
  f("webcamSide", &WebcamSplitConfig::webcam_side);
  f("ratio", &WebcamSplitConfig::ratio);
}

VANTELOR_SHAPE(WebcamSegment) {
  using R = WebcamSegment;
  f("id", &R::id);
  f("startTime", &R::start_time);
  f("endTime", &R::end_time);
  f("visible", &R::visible);
  f("layout", &R::layout);
  f("pipConfig", &R::pip_config);
  f("splitConfig", &R::split_config);
  f("style", &R::style);
  f("transitionIn", &R::transition_in);
  f("transitionOut", &R::transition_out);
}

VANTELOR_SHAPE(WebcamProjectData) {
  using R = WebcamProjectData;
  f("segments", &R::segments);
  f("defaultStyle", &R::default_style);
  f("isModified", &R::is_modified);
}

VANTELOR_SHAPE(TextStyle) {
  using R = TextStyle;
  f("fontSize", &R::font_size);
  f("fontWeight", &R::font_weight);
  f("color", &R::color);
  f("backgroundColor", &R::background_color, FieldOption::OmitWhenNone);
  f("padding", &R::padding, FieldOption::OmitWhenNone);
  f("borderRadius", &R::border_radius, FieldOption::OmitWhenNone);
}

VANTELOR_SHAPE(TextSegment) {
  using R = TextSegment;
  f("id", &R::id);
  f("startTime", &R::start_time);
  f("endTime", &R::end_time);
  f("content", &R::content);
}

VANTELOR_SHAPE(TextLane) {
  using R = TextLane;
  f("id", &R::id);
  f("name", &R::name);
  f("position", &R::position);
  f("style", &R::style);
  f("transitionIn", &R::transition_in);
  f("transitionOut", &R::transition_out);
  f("segments", &R::segments);
}

VANTELOR_SHAPE(TextProjectData) { f("lanes", &TextProjectData::lanes); }

VANTELOR_SHAPE(ProjectData) {
  using R = ProjectData;
  f("version", &R::version);
  f("recording_id", &R::recording_id);
  f("created_at", &R::created_at);
  f("updated_at", &R::updated_at);
  f("zoom_regions", &R::zoom_regions);
  f("zoom_ease_in", &R::zoom_ease_in, FieldOption::OmitWhenNone);
  f("zoom_ease_out", &R::zoom_ease_out, FieldOption::OmitWhenNone);
  f("zoom_easing", &R::zoom_easing, FieldOption::OmitWhenNone);
  f("speed_regions", &R::speed_regions);
  f("trim_regions", &R::trim_regions);
  f("quick_trim_start", &R::quick_trim_start);
  f("quick_trim_end", &R::quick_trim_end);
  f("crop_region", &R::crop_region);  // the one optional root key written as null
  f("background", &R::background);
  f("padding", &R::padding);
  f("border_radius", &R::border_radius);
  f("cursor", &R::cursor);
  f("motion_blur", &R::motion_blur);
  f("webcam", &R::webcam, FieldOption::OmitWhenNone);
  f("text", &R::text, FieldOption::OmitWhenNone);
  f("v2", &R::v2, FieldOption::OmitWhenNone);
}

#undef VANTELOR_SHAPE

template <>
struct FixedTexts<WebcamLayout> {
  static constexpr std::array<const char*, 9> texts{"pip-bottom-right", "pip-bottom-left", "pip-top-right",
                                                         "pip-top-left",     "pip-custom",      "split-left",
                                                         "split-right",      "full",            "hidden"};
};
template <>
struct FixedTexts<WebcamPipShape> {
  static constexpr std::array<const char*, 4> texts{"circle", "square", "rounded", "squircle"};
};
template <>
struct FixedTexts<WebcamSide> {
  static constexpr std::array<const char*, 2> texts{"left", "right"};
};
template <>
struct FixedTexts<WebcamTransitionType> {
  static constexpr std::array<const char*, 7> texts{"none", "fade", "slide", "scale", "bounce", "flip", "morph"};
};
template <>
struct FixedTexts<WebcamEasing> {
  static constexpr std::array<const char*, 6> texts{"linear",   "ease",        "ease-in",
                                                         "ease-out", "ease-in-out", "spring"};
};
template <>
struct FixedTexts<TextLanePosition> {
  static constexpr std::array<const char*, 9> texts{"top-left",    "top-center",    "top-right",
                                                         "center-left", "center",        "center-right",
                                                         "bottom-left", "bottom-center", "bottom-right"};
};
template <>
struct FixedTexts<TextTransitionType> {
  static constexpr std::array<const char*, 5> texts{"none", "fade", "slide-up", "slide-down", "scale"};
};

}  // namespace vantelor
