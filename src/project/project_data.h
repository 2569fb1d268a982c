#pragma once
// "project.json": the editing state of one capture in the core's own format. The
// core gives none of these values a meaning; it only keeps their shape.
#include "base/outcome.h"
#include "project/json_tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

struct ProjectZoomRegion {
  double start_time = 0, end_time = 0, target_x = 0, target_y = 0, zoom_level = 0;
  bool operator==(const ProjectZoomRegion&) const = default;
};

struct ProjectSpeedRegion {
  double start_time = 0, end_time = 0, speed = 0;
  bool operator==(const ProjectSpeedRegion&) const = default;
};

struct ProjectTrimRegion {
  std::string id;
  double start_time = 0, end_time = 0;
  bool operator==(const ProjectTrimRegion&) const = default;
};

struct ProjectCropRegion {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ProjectCropRegion&) const = default;
};

struct ProjectBackground {
  std::string type;
  std::uint32_t blur_amount = 0;
  std::string wallpaper_id;
  std::optional<std::uint32_t> wallpaper_index;
  std::uint32_t gradient_index = 0;
  std::string solid_color;
  bool operator==(const ProjectBackground&) const = default;
};

struct ProjectCursor {
  bool show = false;
  std::uint32_t size = 0;
  std::string preset_id;
  bool operator==(const ProjectCursor&) const = default;
};

struct ProjectMotionBlur {
  bool enabled = false;
  double strength = 0;
  std::uint32_t samples = 0;
  double shutter_angle = 0;
  bool operator==(const ProjectMotionBlur&) const = default;
};

// Webcam records: their value sets are held as their index in declared order.
enum class WebcamLayout : std::uint8_t {
  PipBottomRight, PipBottomLeft, PipTopRight, PipTopLeft, PipCustom, SplitLeft, SplitRight, Full, Hidden
};
enum class WebcamPipShape : std::uint8_t { Circle, Square, Rounded, Squircle };
enum class WebcamSide : std::uint8_t { Left, Right };
enum class WebcamTransitionType : std::uint8_t { None, Fade, Slide, Scale, Bounce, Flip, Morph };
enum class WebcamEasing : std::uint8_t { Linear, Ease, EaseIn, EaseOut, EaseInOut, Spring };

struct WebcamBorder {
  bool enabled = false;
  double width = 0;
  std::string color;
  bool operator==(const WebcamBorder&) const = default;
};

struct WebcamShadow {
  bool enabled = false;
  double blur = 0;
  std::string color;
  double offset_x = 0, offset_y = 0;
  bool operator==(const WebcamShadow&) const = default;
};

struct WebcamStyle {
  WebcamBorder border;
  WebcamShadow shadow;
  double opacity = 0;
  bool operator==(const WebcamStyle&) const = default;
};

struct WebcamTransition {
  WebcamTransitionType type = WebcamTransitionType::None;
  double duration = 0;
  WebcamEasing easing = WebcamEasing::Linear;
  std::optional<std::string> direction;
  std::optional<double> delay;
  bool operator==(const WebcamTransition&) const = default;
};

struct Position2D {
  double x = 0, y = 0;
  bool operator==(const Position2D&) const = default;
};

struct WebcamPipConfig {
  Position2D position;
  double size = 0;
  WebcamPipShape shape = WebcamPipShape::Circle;
  std::optional<double> corner_radius;
  bool operator==(const WebcamPipConfig&) const = default;
};

struct WebcamSplitConfig {
  WebcamSide webcam_side = WebcamSide::Left;
  double ratio = 0;
  bool operator==(const WebcamSplitConfig&) const = default;
};

struct WebcamSegment {
  std::string id;
  double start_time = 0, end_time = 0;
  bool visible = false;
  WebcamLayout layout = WebcamLayout::PipBottomRight;
  std::optional<WebcamPipConfig> pip_config;
  std::optional<WebcamSplitConfig> split_config;
  WebcamStyle style;
  std::optional<WebcamTransition> transition_in, transition_out;
  bool operator==(const WebcamSegment&) const = default;
};

struct WebcamProjectData {
  std::vector<WebcamSegment> segments;
  WebcamStyle default_style;
  bool is_modified = false;
  bool operator==(const WebcamProjectData&) const = default;
};

// Text overlays.
enum class TextLanePosition : std::uint8_t {
  TopLeft, TopCenter, TopRight, CenterLeft, Center, CenterRight, BottomLeft, BottomCenter, BottomRight
};
enum class TextTransitionType : std::uint8_t { None, Fade, SlideUp, SlideDown, Scale };

struct TextStyle {
  std::uint32_t font_size = 0;
  std::string font_weight;
  std::string color;
  std::optional<std::string> background_color;
  std::optional<std::uint32_t> padding;
  std::optional<std::uint32_t> border_radius;
  bool operator==(const TextStyle&) const = default;
};

struct TextSegment {
  std::string id;
  double start_time = 0, end_time = 0;
  std::string content;
  bool operator==(const TextSegment&) const = default;
};

struct TextLane {
  std::string id;
  std::string name;
  TextLanePosition position = TextLanePosition::TopLeft;
  TextStyle style;
  TextTransitionType transition_in = TextTransitionType::None;
  TextTransitionType transition_out = TextTransitionType::None;
  std::vector<TextSegment> segments;
  bool operator==(const TextLane&) const = default;
};

struct TextProjectData {
  std::vector<TextLane> lanes;
  bool operator==(const TextProjectData&) const = default;
};

struct ProjectData {
  std::string version;
  std::string recording_id;
  std::string created_at;
  std::string updated_at;
  std::vector<ProjectZoomRegion> zoom_regions;
  std::optional<double> zoom_ease_in;
  std::optional<double> zoom_ease_out;
  std::optional<std::string> zoom_easing;
  std::vector<ProjectSpeedRegion> speed_regions;
  std::vector<ProjectTrimRegion> trim_regions;
  double quick_trim_start = 0;
  double quick_trim_end = 0;
  std::optional<ProjectCropRegion> crop_region;
  ProjectBackground background;
  std::uint32_t padding = 0;
  std::uint32_t border_radius = 0;
  ProjectCursor cursor;
  ProjectMotionBlur motion_blur;
  std::optional<WebcamProjectData> webcam;
  std::optional<TextProjectData> text;
  std::optional<JsonNode> v2;  // any value; objects held sorted by key
  bool operator==(const ProjectData&) const = default;
};

// The file form (two-space indentation, no final newline).
std::string write_project_json_pretty(const ProjectData& project);
// The answer form; "null" when there is no record.
std::string write_project_json_compact(const std::optional<ProjectData>& project);
// From a whole text: strict JSON, then the record's shape.
Outcome<ProjectData> parse_project_json(std::string_view text);
// From a value the dispatcher parsed, under the text reader's depth limit.
Outcome<ProjectData> project_from_json_value(const nlohmann::ordered_json& value);
Outcome<ProjectData> project_from_json_node(const JsonNode& node);

}  // namespace vantelor
