#pragma once
// The capture seam: runs one capture of a monitor or a window on the calling
// thread and hands every frame to a handler, and lists the windows that can be
// captured. Monitors come from the system seam (one enumeration for everyone);
// a monitor capture is given the rectangle that enumeration reported.
#include "base/optional_key.h"
#include "base/outcome.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

// A top-level window as the window pickers list it. x/y/width/height are the
// client area in root coordinates: the pixels a window capture delivers.
struct CaptureWindowInfo {
  std::string title;
  std::string class_name;
  std::int64_t hwnd = 0;  // on Linux the X11 window id
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  OptionalKey<std::string> icon;  // 32x32 PNG, base64; absent when the window has none
};

// Start inclusive, end exclusive, in frame pixels.
struct PixelBox {
  std::uint32_t start_x = 0;
  std::uint32_t start_y = 0;
  std::uint32_t end_x = 0;
  std::uint32_t end_y = 0;
};

// The byte order of a delivered pixel in memory. FFmpeg reads either on its raw
// input, so frames travel in the order the source delivers them.
enum class PixelOrder : std::uint8_t {
  Rgba,  // R, G, B, A
  Bgrx,  // B, G, R, then a byte that carries nothing (an X server's 24-bit TrueColor)
};

// FFmpeg's name of the raw pixel format.
inline const char* ffmpeg_pixel_format(PixelOrder order) { return order == PixelOrder::Bgrx ? "bgr0" : "rgba"; }

// The bytes of a frame or a box of it in the backend's pixel order, rows `row_pitch`
// bytes apart; `byte_length` may be short of row_pitch x rows on a short mapping.
struct MappedPixels {
  const std::uint8_t* data = nullptr;
  std::uint64_t row_pitch = 0;
  std::uint64_t byte_length = 0;
};

// The pixels, or why they could not be read.
using PixelRead = Outcome<MappedPixels>;

// One delivered frame; valid only during the handler's callback.
class CaptureFrame {
 public:
  virtual ~CaptureFrame() = default;
  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;
  // The whole frame, or the given box (which must lie inside the frame).
  virtual PixelRead read(const std::optional<PixelBox>& box) = 0;
};

// Called on the capture thread only, one call at a time.
class CaptureHandler {
 public:
  virtual ~CaptureHandler() = default;
  // A failure ends the run with that failure; setting stop ends it cleanly.
  virtual Status on_frame_arrived(CaptureFrame& frame, bool& stop) = 0;
  // The window was destroyed or the monitor went away; the run then returns success.
  virtual void on_closed() {}
  // Polled while no frame is due, so a run on a still source still ends promptly.
  virtual bool stop_requested() { return false; }
  // When the next frame is wanted, given when the last one was grabbed; a backend
  // that polls grabs no sooner. The default is a display's 60 Hz.
  virtual std::chrono::steady_clock::time_point next_grab(std::chrono::steady_clock::time_point last) {
    return last + std::chrono::microseconds(16'667);
  }
  // Asked before each look: false while a frame grabbed now would go unused. What
  // changes meanwhile is still grabbed at the first look that wants it.
  virtual bool frame_wanted(std::chrono::steady_clock::time_point /*now*/) { return true; }
};

struct MonitorItem {
  std::uint32_t display_id = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
struct WindowItem {
  std::int64_t window = 0;
};
using CaptureItem = std::variant<MonitorItem, WindowItem>;

// The windows, or the system's message when the listing failed.
using WindowListResult = Outcome<std::vector<CaptureWindowInfo>>;

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;

  // The byte order of every frame this backend delivers.
  virtual PixelOrder pixel_order() const { return PixelOrder::Rgba; }

  // Blocks until the run ends: stop requested, item closed, or a failure (returned).
  virtual Status run_capture(const CaptureItem& item, CaptureHandler& handler) = 0;

  // Windows a user could sensibly pick, top-most first; own-process windows left out.
  virtual WindowListResult list_capture_windows() = 0;
  // Whether the handle names a live window (the IsWindow question).
  virtual bool window_exists(std::int64_t window) = 0;
  // Mapped, not ours, not a tool or child window.
  virtual bool is_capturable_window(std::int64_t window) = 0;
  virtual bool window_visible(std::int64_t window) = 0;
  virtual std::string window_title(std::int64_t window) = 0;
};

std::unique_ptr<CaptureBackend> make_x11_capture_backend();

}  // namespace vantelor
