#pragma once
// The synthetic capture backend: frames, strides, timing, closes and failures
// follow a script, so the recorder's frame path can be checked byte for byte.
#include "platform/capture/capture_backend.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantelor {

enum class SyntheticPattern {
  Solid,     // every pixel `colour`
  Position,  // R = x mod 256, G = y mod 256, B = frame number mod 256, A = 255
};

struct SyntheticFrame {
  std::chrono::milliseconds delay{16};  // wait before this frame is delivered
  std::uint32_t width = 64;
  std::uint32_t height = 48;
  std::uint64_t row_pitch = 0;          // 0: width x 4; padding bytes read 0xEE
  std::uint64_t short_by = 0;           // the mapping ends this many bytes early
  SyntheticPattern pattern = SyntheticPattern::Position;
  std::uint32_t colour = 0xff0000ff;    // R, G, B, A from the high byte down
  bool fail_read = false;               // the pixel read of this frame fails
};

enum class SyntheticEnd {
  RepeatLast,  // keep delivering the last frame at its delay until stopped
  Hold,        // deliver nothing more until stopped
  Close,       // the item closes
  Fail,        // the run fails with `failure_text`
};

struct SyntheticCaptureScript {
  std::vector<SyntheticFrame> frames{SyntheticFrame{}};
  SyntheticEnd end = SyntheticEnd::RepeatLast;
  std::string failure_text = "synthetic capture failure";
  bool no_frames = false;  // the source never delivers (a minimised window)
  int silent_from_run = -1;  // runs from this index on deliver nothing (-1: never)

  // Window list and window questions.
  std::vector<CaptureWindowInfo> windows;
  std::optional<std::string> list_error;
};

// What tests look at: runs in progress and started, to see that none is left behind.
struct SyntheticCaptureStats {
  std::atomic<int> runs_started{0};
  std::atomic<int> runs_active{0};
  std::atomic<std::uint64_t> frames_delivered{0};
};

std::unique_ptr<CaptureBackend> make_synthetic_capture_backend(
    std::shared_ptr<const SyntheticCaptureScript> script = nullptr,
    std::shared_ptr<SyntheticCaptureStats> stats = nullptr);

// The pixel the Position pattern puts at (x, y) of frame number n, as RGBA bytes.
std::uint32_t synthetic_position_pixel(std::uint32_t x, std::uint32_t y, std::uint64_t n);

}  // namespace vantelor
