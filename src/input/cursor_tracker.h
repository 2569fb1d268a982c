#pragma once
// input/: the cursor and keyboard trackers of a capture and their sampling thread.
// Samples the pointer (position, left button, shape) every 16 ms on its own
// thread while a capture runs. Keeps every sample, for the capture's duration,
// and the change-based record that goes into "metadata.msgpack": the first
// sample, then only what changed (a move of more than 2 pixels from the last
// stored position, a button change, a shape change).
//
// The recording session creates one per capture, starts it at capture start and
// stops it at the end; stop() hands back the samples and build_metadata_v2()
// the file's value. Destroying a running tracker stops and joins its thread.
#include "base/rfc3339.h"
#include "metadata/cursor_data.h"
#include "metadata/types.h"
#include "platform/input/input_backend.h"
#include "input/sampling_thread.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

class CursorTracker {
 public:
  static constexpr std::chrono::milliseconds kSampleInterval{16};
  using Clock = std::chrono::steady_clock;

  // width and height: what is captured; the offsets: its top-left corner on the
  // screen, subtracted from every position; scale divides screen coordinates;
  // fps: the capture's frame rate, written into the file.
  CursorTracker(InputBackend& input, std::uint32_t width, std::uint32_t height, std::int32_t capture_offset_x,
                std::int32_t capture_offset_y, double scale = 1.0, std::uint32_t fps = 60);
  ~CursorTracker();
  CursorTracker(const CursorTracker&) = delete;
  CursorTracker& operator=(const CursorTracker&) = delete;

  void set_capture_mode(std::optional<std::string> mode);

  // Starts sampling; times are seconds since `origin`. Fails when no thread can
  // be started.
  Status start(Clock::time_point origin = Clock::now());
  // Stops and joins the thread (never fails) and answers a copy of the samples.
  std::vector<CursorSnapshot> stop();
  // The file's value: recording information, initial state, changes, type map.
  RecordingMetadataV2 build_metadata_v2() const;

  bool is_tracking() const { return thread_.running(); }

 private:
  void sample();

  InputBackend& input_;
  // immutable after construction
  const std::uint32_t width_;
  const std::uint32_t height_;
  const std::int32_t offset_x_;
  const std::int32_t offset_y_;
  const double scale_;
  const std::uint32_t fps_;

  std::optional<std::string> capture_mode_;  // caller's thread only
  Clock::time_point start_time_;             // written before the thread starts

  mutable std::mutex mutex_;
  std::vector<CursorSnapshot> snapshots_;    // guarded by mutex_
  std::optional<CursorState> initial_state_; // guarded by mutex_
  std::optional<CursorState> last_state_;    // guarded by mutex_: the reference for change detection
  std::vector<CursorChange> changes_;        // guarded by mutex_

  SamplingThread thread_;  // last member: joined before the cells above go away
};

// round(coordinate / scale), ties away from zero, saturated to 32 bits, minus
// the offset (saturated as well): a position relative to the captured region.
std::int32_t to_capture_coordinate(double screen, double scale, std::int32_t offset);

}  // namespace vantelor
