#include "recorder/frame_handling.h"
#include "recorder/frame_pool.h"

#include "base/breadcrumbs.h"
#include "base/logger.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace vantelor {

void place_rows(std::uint8_t* out, std::uint64_t out_pitch, std::uint64_t out_rows, const std::uint8_t* data,
                std::uint64_t byte_length, std::uint64_t row_pitch, std::uint64_t row_bytes, std::uint64_t rows,
                std::uint64_t offset_bytes, std::uint64_t offset_rows) {
  if (offset_bytes >= out_pitch || offset_rows >= out_rows) {
    std::memset(out, 0, out_pitch * out_rows);
    return;
  }
  const std::uint64_t copy = std::min(row_bytes, out_pitch - offset_bytes);
  const std::uint64_t last = offset_rows + std::min(rows, out_rows - offset_rows);
  // The common case, a whole unpadded frame, is one block.
  if (offset_bytes == 0 && offset_rows == 0 && copy == out_pitch && row_pitch == out_pitch &&
      byte_length >= last * out_pitch) {
    std::memcpy(out, data, last * out_pitch);
  } else {
    std::memset(out, 0, offset_rows * out_pitch);
    for (std::uint64_t r = offset_rows; r < last; ++r) {
      std::uint8_t* row = out + r * out_pitch;
      const std::uint64_t o = std::min((r - offset_rows) * row_pitch, byte_length);
      const std::uint64_t n = std::min(copy, byte_length - o);
      std::memset(row, 0, offset_bytes);
      if (n) std::memcpy(row + offset_bytes, data + o, n);
      std::memset(row + offset_bytes + n, 0, out_pitch - offset_bytes - n);
    }
  }
  std::memset(out + last * out_pitch, 0, (out_rows - last) * out_pitch);
}

FrameBytes destride_frame(const std::uint8_t* data, std::uint64_t byte_length, std::uint64_t row_pitch,
                          std::uint64_t row_bytes, std::uint64_t rows) {
  FrameBytes out(rows * row_bytes);
  place_rows(out.data(), row_bytes, rows, data, byte_length, row_pitch, row_bytes, rows, 0, 0);
  return out;
}

FrameBytes place_frame(FrameBytes buffer, std::uint32_t w, std::uint32_t h, std::uint32_t W, std::uint32_t H,
                       std::uint32_t offset_x, std::uint32_t offset_y) {
  const std::uint64_t target_size = std::uint64_t{W} * H * 4;
  if (w == W && h == H && offset_x == 0 && offset_y == 0 && buffer.size() == target_size) return buffer;
  FrameBytes out(target_size, 0);
  if (offset_x >= W || offset_y >= H) return out;
  const std::uint64_t copy_w = std::min<std::uint64_t>(w, W - offset_x);
  const std::uint64_t rows = std::min<std::uint64_t>(h, H - offset_y);
  const std::uint64_t bytes = copy_w * 4;
  for (std::uint64_t r = 0; r < rows; ++r) {
    const std::uint64_t src = r * std::uint64_t{w} * 4;
    if (src + bytes > buffer.size()) break;
    std::memcpy(out.data() + ((r + offset_y) * W + offset_x) * 4, buffer.data() + src, bytes);
  }
  return out;
}

FrameBytes fit_frame_to_size(FrameBytes buffer, std::uint32_t w, std::uint32_t h, std::uint32_t W,
                             std::uint32_t H) {
  return place_frame(std::move(buffer), w, h, W, H, 0, 0);
}

namespace {

void report_capture_size_mismatch(const char* label, std::uint32_t w, std::uint32_t h, std::uint32_t W,
                                  std::uint32_t H) {
  // The crash client keeps breadcrumbs; the mismatch travels with the next report.
  leave_breadcrumb(fmt::format(
      "Capture size does not match the size promised to FFmpeg; frames letterboxed (context={}, "
      "actual_width={}, actual_height={}, promised_width={}, promised_height={})",
      label, w, h, W, H));
}

std::uint32_t abs_diff(std::uint32_t a, std::uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

void warn_capture_size_mismatch(const CaptureContext& context, const char* label, std::uint32_t w,
                                std::uint32_t h) {
  const std::uint32_t dw = abs_diff(w, context.width);
  const std::uint32_t dh = abs_diff(h, context.height);
  if (dw < 2 && dh < 2) return;
  if (context.size_warned->exchange(true)) return;
  LOG_ERROR(
      "[{}] Capture size {}x{} does not match the {}x{} promised to FFmpeg (off by {}x{}) - frames are "
      "letterboxed for the rest of this recording",
      label, w, h, context.width, context.height, dw, dh);
  report_capture_size_mismatch(label, w, h, context.width, context.height);
}

void store_latest_frame(LatestFrameSlot& latest_frame, GuardedFlag& first_frame_ready, FrameBytes buffer) {
  store_latest_frame(latest_frame, first_frame_ready, std::make_shared<const FrameBytes>(std::move(buffer)));
}

void store_latest_frame(LatestFrameSlot& latest_frame, GuardedFlag& first_frame_ready, SharedFrame frame) {
  std::lock_guard slot(latest_frame.mutex);
  latest_frame.frame = std::move(frame);
  std::lock_guard ready(first_frame_ready.mutex);
  first_frame_ready.value = true;
}

std::optional<CropPlacement> crop_placement(const CropRect& crop, std::uint32_t w, std::uint32_t h) {
  // 64-bit so a huge width next to a large origin cannot wrap.
  // The start is clamped to the frame itself, not its last pixel: an area wholly
  // right of or below the frame is empty, not a strip of the frame's edge.
  const std::int64_t start_x = std::clamp<std::int64_t>(crop.x, 0, w);
  const std::int64_t start_y = std::clamp<std::int64_t>(crop.y, 0, h);
  const std::int64_t end_x = std::min<std::int64_t>(std::int64_t{crop.x} + crop.width, w);
  const std::int64_t end_y = std::min<std::int64_t>(std::int64_t{crop.y} + crop.height, h);
  CropPlacement p;
  p.box = {std::uint32_t(start_x), std::uint32_t(start_y), std::uint32_t(std::max(end_x, start_x)),
           std::uint32_t(std::max(end_y, start_y))};
  if (end_x <= start_x || end_y <= start_y) return std::nullopt;
  p.offset_x = std::uint32_t(start_x - crop.x);
  p.offset_y = std::uint32_t(start_y - crop.y);
  return p;
}

std::chrono::steady_clock::time_point next_grab_for(const LatestFrameSlot& slot,
                                                    std::chrono::steady_clock::time_point last,
                                                    std::chrono::steady_clock::duration fallback) {
  using Duration = std::chrono::steady_clock::duration;
  const std::int64_t interval = slot.take_interval_ns.load();
  if (interval <= 0) return last + fallback;
  const std::int64_t first = slot.first_take_ns.load();
  const auto step = std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(interval));
  if (first == 0) return last + step;
  // Grabs fall half an interval before each take, on the timer's own grid.
  const std::int64_t grid = first - interval / 2;
  const std::int64_t at = std::chrono::duration_cast<std::chrono::nanoseconds>(last.time_since_epoch()).count();
  std::int64_t k = (at - grid) / interval;
  if (at - grid < 0 && (at - grid) % interval != 0) --k;  // floor, for a look before the grid starts
  const std::int64_t next = grid + (k + 1) * interval;
  return std::chrono::steady_clock::time_point(std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(next)));
}

bool grab_wanted(const LatestFrameSlot& slot, std::chrono::steady_clock::time_point stored,
                 std::chrono::steady_clock::time_point now) {
  return slot.sends_before_take.load() <= 1 || now - stored >= kGrabSkipLimit;
}

FrameHandler::FrameHandler(CaptureContext context)
    : context_(std::move(context)), pool_(std::make_unique<FramePool>()) {}

FrameHandler::~FrameHandler() = default;

std::chrono::steady_clock::time_point FrameHandler::next_grab(std::chrono::steady_clock::time_point last) {
  return next_grab_for(*context_.latest_frame, last, CaptureHandler::next_grab(last) - last);
}

bool FrameHandler::frame_wanted(std::chrono::steady_clock::time_point now) {
  return grab_wanted(*context_.latest_frame, stored_, now);
}

void FrameHandler::store(SharedFrame frame) {
  store_latest_frame(*context_.latest_frame, *context_.first_frame_ready, std::move(frame));
  stored_ = std::chrono::steady_clock::now();
}

SharedFrame FrameHandler::placed_frame(const MappedPixels& m, std::uint32_t w, std::uint32_t h,
                                       std::uint32_t offset_x, std::uint32_t offset_y) {
  const std::uint32_t W = context_.width, H = context_.height;
  const std::uint64_t pitch = std::uint64_t{W} * 4;
  if (context_.format.encoding == FrameEncoding::Packed) {
    std::shared_ptr<FrameBytes> out = pool_->take(pitch * H);
    place_rows(out->data(), pitch, H, m.data, m.byte_length, m.row_pitch, std::uint64_t{w} * 4, h,
               std::uint64_t{offset_x} * 4, offset_y);
    return out;
  }
  std::shared_ptr<FrameBytes> out = pool_->take(frame_byte_length(context_.format, W, H));
  // The usual frame covers the whole output and is converted straight from the
  // capture's image; anything else is placed first, black where the capture ends.
  const bool covers = offset_x == 0 && offset_y == 0 && w >= W && h >= H && H > 0 &&
                      m.row_pitch <= std::uint64_t{INT_MAX} &&
                      m.byte_length >= (std::uint64_t{H} - 1) * m.row_pitch + pitch;
  if (covers) {
    packed_to_yuv420(context_.format.source, m.data, m.row_pitch, W, H, out->data());
  } else {
    scratch_.resize(pitch * H);
    place_rows(scratch_.data(), pitch, H, m.data, m.byte_length, m.row_pitch, std::uint64_t{w} * 4, h,
               std::uint64_t{offset_x} * 4, offset_y);
    packed_to_yuv420(context_.format.source, scratch_.data(), pitch, W, H, out->data());
  }
  return out;
}

bool FrameHandler::stop_requested() {
  std::unique_lock lock(context_.stop_flag->mutex, std::try_to_lock);
  return lock.owns_lock() && context_.stop_flag->value;
}

void FrameHandler::on_closed() { LOG_INFO("Capture session closed"); }

Status FrameHandler::on_frame_arrived(CaptureFrame& frame, bool& stop) {
  {
    std::lock_guard lock(context_.stop_flag->mutex);
    if (context_.stop_flag->value) {
      stop = true;
      return done();
    }
  }
  if (!first_frame_logged_) {
    first_frame_logged_ = true;
    LOG_INFO("[CAPTURE] Frame arrived - Width: {}, Height: {}", frame.width(), frame.height());
  }
  return context_.crop ? handle_crop(frame, stop) : handle_whole(frame);
}

Status FrameHandler::handle_whole(CaptureFrame& frame) {
  const std::uint32_t w = frame.width();
  const std::uint32_t h = frame.height();
  PixelRead read = frame.read(std::nullopt);
  if (!read) return fail(read.error());
  const MappedPixels& m = *read;
  if (!buffer_logged_) {
    buffer_logged_ = true;
    LOG_INFO("[CAPTURE] Raw buffer size: {} bytes, row_pitch: {}", m.byte_length, m.row_pitch);
    LOG_INFO("[CAPTURE] Expected size: {} bytes ({}x{}x4)", std::uint64_t{context_.width} * context_.height * 4,
             context_.width, context_.height);
  }
  const std::uint64_t row_bytes = std::uint64_t{w} * 4;
  if (m.row_pitch != row_bytes && !context_.stride_logged->exchange(true)) {
    LOG_INFO("[STRIDE] Frame {}x{}: driver row_pitch {} bytes, pixel data {} bytes/row, padding {} bytes/row", w, h,
             m.row_pitch, row_bytes, m.row_pitch > row_bytes ? m.row_pitch - row_bytes : 0);
  }
  if (w != context_.width || h != context_.height) warn_capture_size_mismatch(context_, "DIMENSION", w, h);
  store(placed_frame(m, w, h, 0, 0));
  return done();
}

Status FrameHandler::handle_crop(CaptureFrame& frame, bool& stop) {
  const std::uint32_t w = frame.width();
  const std::uint32_t h = frame.height();
  const CropRect& crop = *context_.crop;
  const std::optional<CropPlacement> placement = crop_placement(crop, w, h);
  if (!placement) {
    const std::int64_t sx = std::clamp<std::int64_t>(crop.x, 0, w);
    const std::int64_t sy = std::clamp<std::int64_t>(crop.y, 0, h);
    const std::int64_t ex = std::min<std::int64_t>(std::int64_t{crop.x} + crop.width, w);
    const std::int64_t ey = std::min<std::int64_t>(std::int64_t{crop.y} + crop.height, h);
    LOG_ERROR("[CAPTURE] Invalid crop coordinates! Stopping capture. start=({}, {}), end=({}, {})", sx, sy, ex, ey);
    LOG_ERROR("[CAPTURE] The requested area has zero width or height ({}x{}).", crop.width, crop.height);
    if (!zero_size_reported_) {
      zero_size_reported_ = true;
      leave_breadcrumb("Area capture requested with a zero-size region; capture aborted");
    }
    stop = true;
    return done();
  }
  const PixelBox& box = placement->box;
  const std::uint32_t cw = box.end_x - box.start_x;
  const std::uint32_t ch = box.end_y - box.start_y;
  if (!crop_logged_) {
    crop_logged_ = true;
    LOG_INFO("[CAPTURE] Crop start=({}, {}) end=({}, {}) of frame {}x{}", box.start_x, box.start_y, box.end_x,
             box.end_y, w, h);
    LOG_INFO("[CAPTURE] Crop region: {}x{} pixels", cw, ch);
  }
  PixelRead read = frame.read(box);
  if (!read) return fail(read.error());
  const MappedPixels& m = *read;
  const std::uint64_t row_bytes = std::uint64_t{cw} * 4;
  if (!buffer_logged_) {
    buffer_logged_ = true;
    LOG_INFO("[CAPTURE] Crop buffer: {} bytes, row_pitch: {}, unpadded {} bytes ({}x{}x4)", m.byte_length,
             m.row_pitch, row_bytes * ch, cw, ch);
  }
  if (!context_.stride_logged->exchange(true)) {
    LOG_INFO("[CROP_STRIDE] Crop {}x{}: driver row_pitch {} bytes, pixel data {} bytes/row, padding {} bytes/row, "
             "buffer {} bytes",
             cw, ch, m.row_pitch, row_bytes, m.row_pitch > row_bytes ? m.row_pitch - row_bytes : 0, m.byte_length);
  }
  if (cw != context_.width || ch != context_.height) warn_capture_size_mismatch(context_, "CROP_STRIDE", cw, ch);
  store(placed_frame(m, cw, ch, placement->offset_x, placement->offset_y));
  return done();
}

}  // namespace vantelor
