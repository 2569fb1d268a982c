#include "pickers/monitor_still.h"

#include "base/atomic_file.h"
#include "platform/capture/icon_png.h"

#include <cstring>
#include <utility>
#include <vector>

namespace vantelor {
namespace {

// Keeps the first frame, as RGBA, and ends the run.
class StillHandler final : public CaptureHandler {
 public:
  StillHandler(PixelOrder order, std::chrono::milliseconds limit)
      : order_(order), deadline_(std::chrono::steady_clock::now() + limit) {}

  Status on_frame_arrived(CaptureFrame& frame, bool& stop) override {
    stop = true;
    PixelRead read = frame.read(std::nullopt);
    if (!read) return fail(read.error());
    width = frame.width();
    height = frame.height();
    const MappedPixels& p = *read;
    const std::uint64_t row = std::uint64_t(width) * 4;
    rgba.assign(row * height, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
      const std::uint64_t from = y * p.row_pitch;
      if (from >= p.byte_length) break;
      std::memcpy(rgba.data() + y * row, p.data + from, std::min(row, p.byte_length - from));
    }
    const bool swap = order_ == PixelOrder::Bgrx;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      if (swap) std::swap(rgba[i], rgba[i + 2]);
      rgba[i + 3] = 255;  // a still is opaque
    }
    return done();
  }
  bool stop_requested() override { return std::chrono::steady_clock::now() > deadline_; }

  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

 private:
  const PixelOrder order_;
  const std::chrono::steady_clock::time_point deadline_;
};

}  // namespace

std::filesystem::path monitor_still_path(const std::filesystem::path& folder, std::uint32_t index) {
  return folder / ("display-" + std::to_string(index) + ".png");
}

Status write_monitor_still(CaptureBackend& capture, const MonitorItem& monitor,
                                               const std::filesystem::path& file, std::chrono::milliseconds limit) {
  // A still from an earlier opening would show the wrong screen.
  std::error_code gone;
  std::filesystem::remove(file, gone);
  StillHandler handler(capture.pixel_order(), limit);
  if (auto ran = capture.run_capture(monitor, handler); !ran) return fail("Monitor still failed: " + ran.error());
  if (handler.rgba.empty()) return fail("Monitor still failed: no frame arrived");
  auto png = encode_png_rgba(handler.rgba.data(), handler.width, handler.height);
  if (!png) return fail("Monitor still failed: PNG encoding");
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return write_file_atomically(file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

}  // namespace vantelor
