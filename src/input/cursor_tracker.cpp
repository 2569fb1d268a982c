#include "input/cursor_tracker.h"

#include "base/logger.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace vantelor {

namespace {

std::int32_t saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

std::vector<std::string> type_map() { return {kCursorShapeNames.begin(), kCursorShapeNames.end()}; }

}  // namespace

std::int32_t to_capture_coordinate(double screen, double scale, std::int32_t offset) {
  const std::int64_t rounded = saturate(std::round(screen / scale));
  return saturate(static_cast<double>(rounded - static_cast<std::int64_t>(offset)));
}

CursorTracker::CursorTracker(InputBackend& input, std::uint32_t width, std::uint32_t height,
                             std::int32_t capture_offset_x, std::int32_t capture_offset_y, double scale,
                             std::uint32_t fps)
    : input_(input),
      width_(width),
      height_(height),
      offset_x_(capture_offset_x),
      offset_y_(capture_offset_y),
      scale_(scale),
      fps_(fps),
      start_time_(Clock::now()) {}

CursorTracker::~CursorTracker() { thread_.stop(); }

void CursorTracker::set_capture_mode(std::optional<std::string> mode) { capture_mode_ = std::move(mode); }

Status CursorTracker::start(Clock::time_point origin) {
  thread_.stop();
  start_time_ = origin;
  LOG_INFO("Cursor tracking started (with V2 change-based detection), initial offset: ({}, {})", offset_x_, offset_y_);
  return thread_.start(kSampleInterval, [this] { sample(); }, [] { LOG_INFO("Cursor tracking stopped"); });
}

void CursorTracker::sample() {
  const std::optional<PointerSample> pointer = input_.query_pointer();
  if (!pointer) return;  // a position that can't be read costs this tick only
  const std::uint64_t shape = cursor_shape_index(input_.cursor_shape());
  const double t = std::chrono::duration<double>(Clock::now() - start_time_).count();
  const std::int32_t x = to_capture_coordinate(pointer->x, scale_, offset_x_);
  const std::int32_t y = to_capture_coordinate(pointer->y, scale_, offset_y_);
  const bool pressed = pointer->left_button;

  std::lock_guard lock(mutex_);
  snapshots_.push_back({t, x, y, pressed, static_cast<CursorShape>(shape)});
  if (!last_state_) {
    initial_state_ = CursorState{x, y, pressed, shape};
    last_state_ = initial_state_;
    return;
  }
  CursorState& last = *last_state_;
  CursorChange change{t, {}, {}, {}, {}};
  // Against the last stored position, so a slow drift is stored once it adds up.
  if (std::abs(static_cast<std::int64_t>(x) - last.x) > 2 || std::abs(static_cast<std::int64_t>(y) - last.y) > 2) {
    last.x = x;
    last.y = y;
    change.x = x;
    change.y = y;
  }
  if (pressed != last.button_pressed) {
    last.button_pressed = pressed;
    change.button_pressed = pressed;
  }
  if (shape != last.cursor_type) {
    last.cursor_type = shape;
    change.cursor_type = shape;
  }
  if (change.x || change.button_pressed || change.cursor_type) changes_.push_back(change);
}

std::vector<CursorSnapshot> CursorTracker::stop() {
  if (auto ended = thread_.stop(); !ended) LOG_ERROR("Cursor tracking thread panicked: {}", ended.error());
  std::lock_guard lock(mutex_);
  if (!initial_state_) {
    LOG_WARN("Cursor tracking stopped but no initial state was captured. Recording may have been too short.");
  }
  const std::size_t n = snapshots_.size();
  const std::size_t stored = changes_.size() + 1;
  const double reduction = n == 0 ? 0.0 : (1.0 - static_cast<double>(stored) / static_cast<double>(n)) * 100.0;
  LOG_INFO("Captured {} cursor positions (legacy), {} changes (V2) - {:.1f}% reduction", n, stored, reduction);
  return snapshots_;
}

RecordingMetadataV2 CursorTracker::build_metadata_v2() const {
  RecordingMetadataV2 out;
  out.version = 2;
  std::lock_guard lock(mutex_);
  RecordingInfo& info = out.recording;
  info.video_width = width_;
  info.video_height = height_;
  info.capture_width = static_cast<std::int32_t>(width_);
  info.capture_height = static_cast<std::int32_t>(height_);
  // The stored positions are already relative to the captured region.
  info.capture_offset_x = 0;
  info.capture_offset_y = 0;
  info.fps = fps_;
  info.duration = snapshots_.empty() ? 0.0 : snapshots_.back().timestamp;
  info.created_at = rfc3339_utc(std::chrono::system_clock::now());
  info.editor_version = "v2";
  info.capture_mode = capture_mode_;
  out.cursor.initial = initial_state_.value_or(CursorState{0, 0, false, 0});
  out.cursor.changes = changes_;
  out.cursor.type_map = type_map();
  return out;
}

}  // namespace vantelor
