#pragma once
// From a delivered frame to the latest-frame slot: crop (area captures), strip the
// row padding, keep the size promised to FFmpeg, and end the run on stop. Each
// frame is copied once, straight from the capture's image into a reused buffer of
// the promised size: packed in the capture's byte order, or converted on the way
// to the encoder's YUV 4:2:0 (frame_format.h).
#include "platform/capture/capture_backend.h"
#include "recorder/frame_format.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

class FramePool;

using FrameBytes = std::vector<std::uint8_t>;
// One frame of the promised size in the recording's frame format (packed: width x
// height x 4 bytes in the capture's pixel order); shared, never changed while
// anyone but its pool holds it.
using SharedFrame = std::shared_ptr<const FrameBytes>;

struct LatestFrameSlot {
  std::mutex mutex;
  SharedFrame frame;  // guarded by mutex
  // When the frame timer takes from the slot: every interval from its first take,
  // in steady-clock nanoseconds; 0 while unknown. The capture grabs half an
  // interval before each take, so what the timer takes is one fresh frame.
  std::atomic<std::int64_t> take_interval_ns{0};
  std::atomic<std::int64_t> first_take_ns{0};
  // Sends the timer still has to make before it next takes from the slot. Behind a
  // slow encoder it sends the frame it holds many times over, each after a wait,
  // and a frame grabbed meanwhile would be replaced unseen.
  std::atomic<std::uint64_t> sends_before_take{0};
};

// How old the slot's frame may grow while the timer is not taking: the frame it
// takes when a stop ends its wait is no staler than this.
inline constexpr std::chrono::milliseconds kGrabSkipLimit{500};

// Whether a frame grabbed now would reach the video: the timer takes within its
// next send, or the frame stored last (at `stored`) is kGrabSkipLimit old.
bool grab_wanted(const LatestFrameSlot& slot, std::chrono::steady_clock::time_point stored,
                 std::chrono::steady_clock::time_point now);

// The instant, after `last`, at which the capture should next grab for the slot's
// timer; `fallback` past `last` while the timer's rate is unknown.
std::chrono::steady_clock::time_point next_grab_for(const LatestFrameSlot& slot,
                                                    std::chrono::steady_clock::time_point last,
                                                    std::chrono::steady_clock::duration fallback);

struct GuardedFlag {
  std::mutex mutex;
  bool value = false;  // guarded by mutex
  // When it was raised, where the one raising it says (the recorder's stop): the
  // frames due by then end the video, however late a busy timer sees the flag.
  std::optional<std::chrono::steady_clock::time_point> raised_at;  // guarded by mutex
};

struct CropRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What the capture thread is given: shared handles of the recorder plus copies.
struct CaptureContext {
  std::shared_ptr<LatestFrameSlot> latest_frame;
  std::shared_ptr<GuardedFlag> first_frame_ready;
  std::shared_ptr<std::atomic<bool>> size_warned;
  std::shared_ptr<std::atomic<bool>> stride_logged;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<CropRect> crop;  // monitor-relative; area captures only
  std::shared_ptr<GuardedFlag> stop_flag;
  FrameFormat format{};  // what the slot's frames hold; the source order is the capture's
};

// Copies `rows` rows of `row_bytes` from mapped pixels (rows `row_pitch` apart,
// `byte_length` long) into an `out_rows` x `out_pitch` frame, row 0 landing at
// (offset_bytes, offset_rows), in one pass. Bytes past the mapping and all the
// frame the block does not cover come out zero; what lies beyond it is cut.
void place_rows(std::uint8_t* out, std::uint64_t out_pitch, std::uint64_t out_rows, const std::uint8_t* data,
                std::uint64_t byte_length, std::uint64_t row_pitch, std::uint64_t row_bytes, std::uint64_t rows,
                std::uint64_t offset_bytes, std::uint64_t offset_rows);

// Exactly rows x row_bytes bytes; a short mapping leaves zeros; padding is dropped.
FrameBytes destride_frame(const std::uint8_t* data, std::uint64_t byte_length, std::uint64_t row_pitch,
                          std::uint64_t row_bytes, std::uint64_t rows);

// A frame of W x H: the source anchored top-left, the rest zero (black, alpha 0),
// the excess cut. Returns the buffer unchanged when it already fits.
FrameBytes fit_frame_to_size(FrameBytes buffer, std::uint32_t w, std::uint32_t h, std::uint32_t W,
                             std::uint32_t H);

// The same with the source placed at (offset_x, offset_y) of the target: an area
// that starts left of or above its monitor keeps its black edge there.
FrameBytes place_frame(FrameBytes buffer, std::uint32_t w, std::uint32_t h, std::uint32_t W, std::uint32_t H,
                       std::uint32_t offset_x, std::uint32_t offset_y);

// Once per recording, for a difference of 2 px or more.
void warn_capture_size_mismatch(const CaptureContext& context, const char* label, std::uint32_t w,
                                std::uint32_t h);

void store_latest_frame(LatestFrameSlot& latest_frame, GuardedFlag& first_frame_ready, FrameBytes buffer);
void store_latest_frame(LatestFrameSlot& latest_frame, GuardedFlag& first_frame_ready, SharedFrame frame);

// The crop box of an area capture on a w x h frame, with where it lands in the
// output; nothing when the crop misses the frame.
struct CropPlacement {
  PixelBox box;
  std::uint32_t offset_x = 0;
  std::uint32_t offset_y = 0;
};
std::optional<CropPlacement> crop_placement(const CropRect& crop, std::uint32_t w, std::uint32_t h);

// The recording's handler: one per capture run, called on the capture thread only.
class FrameHandler final : public CaptureHandler {
 public:
  explicit FrameHandler(CaptureContext context);
  ~FrameHandler() override;

  Status on_frame_arrived(CaptureFrame& frame, bool& stop) override;
  void on_closed() override;
  bool stop_requested() override;
  std::chrono::steady_clock::time_point next_grab(std::chrono::steady_clock::time_point last) override;
  bool frame_wanted(std::chrono::steady_clock::time_point now) override;

 private:
  void store(SharedFrame frame);
  Status handle_whole(CaptureFrame& frame);
  Status handle_crop(CaptureFrame& frame, bool& stop);
  // The promised size's buffer, filled with a w x h block placed at the offset.
  SharedFrame placed_frame(const MappedPixels& m, std::uint32_t w, std::uint32_t h, std::uint32_t offset_x,
                           std::uint32_t offset_y);

  CaptureContext context_;
  std::unique_ptr<FramePool> pool_;
  // capture thread only
  FrameBytes scratch_;  // a packed frame placed before its conversion, when the capture does not cover it
  std::chrono::steady_clock::time_point stored_{};  // when the slot last got a frame
  bool first_frame_logged_ = false;
  bool crop_logged_ = false;
  bool buffer_logged_ = false;
  bool zero_size_reported_ = false;
};

}  // namespace vantelor
