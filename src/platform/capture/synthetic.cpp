#include "platform/capture/synthetic.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace vantelor {
namespace {

constexpr std::uint8_t kPaddingByte = 0xEE;

class SyntheticFrameView final : public CaptureFrame {
 public:
  SyntheticFrameView(const SyntheticFrame& launch, std::uint64_t number) : launch_(launch) {
    pitch_ = launch.row_pitch ? launch.row_pitch : std::uint64_t{launch.width} * 4;
    const std::uint64_t full = pitch_ * launch.height;
    bytes_.assign(full, kPaddingByte);
    for (std::uint32_t y = 0; y < launch.height; ++y) {
      std::uint8_t* row = bytes_.data() + y * pitch_;
      for (std::uint32_t x = 0; x < launch.width; ++x) {
        const std::uint32_t px = launch.pattern == SyntheticPattern::Solid ? launch.colour
                                                                         : synthetic_position_pixel(x, y, number);
        row[x * 4 + 0] = std::uint8_t(px >> 24);
        row[x * 4 + 1] = std::uint8_t(px >> 16);
        row[x * 4 + 2] = std::uint8_t(px >> 8);
        row[x * 4 + 3] = std::uint8_t(px);
      }
    }
    length_ = full - std::min(full, launch.short_by);
  }

  std::uint32_t width() const override { return launch_.width; }
  std::uint32_t height() const override { return launch_.height; }

  PixelRead read(const std::optional<PixelBox>& box) override {
    if (launch_.fail_read) return fail("synthetic pixel read failed");
    if (!box) return MappedPixels{bytes_.data(), pitch_, length_};
    if (box->end_x > launch_.width || box->end_y > launch_.height || box->start_x >= box->end_x ||
        box->start_y >= box->end_y) {
      return fail("box outside the frame");
    }
    // A box is a staging copy of its own: rows keep the frame's pitch.
    const std::uint64_t offset = box->start_y * pitch_ + std::uint64_t{box->start_x} * 4;
    const std::uint64_t rows = box->end_y - box->start_y;
    const std::uint64_t wanted = rows * pitch_;
    const std::uint64_t available = length_ > offset ? length_ - offset : 0;
    return MappedPixels{bytes_.data() + offset, pitch_, std::min(wanted, available)};
  }

 private:
  SyntheticFrame launch_;
  std::uint64_t pitch_ = 0;
  std::uint64_t length_ = 0;
  std::vector<std::uint8_t> bytes_;
};

class SyntheticScreenCapture final : public CaptureBackend {
 public:
  SyntheticScreenCapture(std::shared_ptr<const SyntheticCaptureScript> script, std::shared_ptr<SyntheticCaptureStats> stats)
      : script_(script ? std::move(script) : std::make_shared<const SyntheticCaptureScript>()),
        stats_(stats ? std::move(stats) : std::make_shared<SyntheticCaptureStats>()) {}

  Status run_capture(const CaptureItem& item, CaptureHandler& handler) override {
    (void)item;
    const int run = stats_->runs_started++;
    ++stats_->runs_active;
    struct Active {
      std::atomic<int>& n;
      ~Active() { --n; }
    } active{stats_->runs_active};

    const SyntheticCaptureScript& s = *script_;
    if (s.no_frames || s.frames.empty() || (s.silent_from_run >= 0 && run >= s.silent_from_run)) return hold(handler);
    std::uint64_t number = 0;
    for (std::size_t i = 0;; ++i) {
      const bool scripted = i < s.frames.size();
      if (!scripted) {
        if (s.end == SyntheticEnd::Close) {
          handler.on_closed();
          return done();
        }
        if (s.end == SyntheticEnd::Fail) return fail(s.failure_text);
        if (s.end == SyntheticEnd::Hold) return hold(handler);
      }
      const SyntheticFrame& launch = scripted ? s.frames[i] : s.frames.back();
      if (!wait(handler, launch.delay)) return done();
      SyntheticFrameView frame(launch, number++);
      ++stats_->frames_delivered;
      bool stop = false;
      if (auto handled = handler.on_frame_arrived(frame, stop); !handled) return handled;
      if (stop) return done();
    }
  }

  WindowListResult list_capture_windows() override {
    if (script_->list_error) return fail(*script_->list_error);
    return script_->windows;
  }
  bool window_exists(std::int64_t w) override { return find(w) != nullptr; }
  bool is_capturable_window(std::int64_t w) override { return find(w) != nullptr; }
  bool window_visible(std::int64_t w) override { return find(w) != nullptr; }
  std::string window_title(std::int64_t w) override {
    const CaptureWindowInfo* info = find(w);
    return info ? info->title : std::string();
  }

 private:
  const CaptureWindowInfo* find(std::int64_t w) const {
    for (const auto& info : script_->windows) {
      if (info.hwnd == w) return &info;
    }
    return nullptr;
  }

  // Sleeps in small steps so a stop request is seen; false when stopped.
  static bool wait(CaptureHandler& handler, std::chrono::milliseconds total) {
    const auto deadline = std::chrono::steady_clock::now() + total;
    while (std::chrono::steady_clock::now() < deadline) {
      if (handler.stop_requested()) return false;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          std::chrono::milliseconds(2), deadline - std::chrono::steady_clock::now()));
    }
    return !handler.stop_requested();
  }

  static Status hold(CaptureHandler& handler) {
    while (!handler.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done();
  }

  std::shared_ptr<const SyntheticCaptureScript> script_;
  std::shared_ptr<SyntheticCaptureStats> stats_;
};

}  // namespace

std::uint32_t synthetic_position_pixel(std::uint32_t x, std::uint32_t y, std::uint64_t n) {
  return (std::uint32_t(x & 0xff) << 24) | (std::uint32_t(y & 0xff) << 16) | (std::uint32_t(n & 0xff) << 8) | 0xff;
}

std::unique_ptr<CaptureBackend> make_synthetic_capture_backend(std::shared_ptr<const SyntheticCaptureScript> script,
                                                               std::shared_ptr<SyntheticCaptureStats> stats) {
  return std::make_unique<SyntheticScreenCapture>(std::move(script), std::move(stats));
}

}  // namespace vantelor
