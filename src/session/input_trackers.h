#pragma once
// The cursor and keyboard trackers of one capture, behind the one interface the
// session uses: start each, then stop both and either write "metadata.msgpack" or
// discard the samples. Each tracker sits in a slot with its own lock; the cursor
// slot is always locked before the keyboard slot.
#include "session/capture_options.h"
#include "base/outcome.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

struct App;

class InputTrackers {
 public:
  virtual ~InputTrackers() = default;
  // `t0` is the video's first frame: cursor sample times count from it, so the
  // editor draws the cursor where the video shows it. `fps` is the capture's frame
  // rate, which the metadata file records.
  virtual Status start_cursor(const CursorGeometry& geometry, const std::string& capture_mode, std::uint32_t fps,
                              std::optional<std::chrono::steady_clock::time_point> t0) = 0;
  virtual Status start_keyboard() = 0;
  // Stops both and writes the samples through ".tmp" and a rename; failures are logged.
  // With `video_end` (the finished video's length) what was sampled after it is left out.
  virtual void stop_and_write_metadata(const std::filesystem::path& folder,
                                       std::optional<double> video_end = std::nullopt) = 0;
  // Stops both and drops the samples; log lines begin with `log_prefix`.
  virtual void stop_discarding(std::string_view log_prefix) = 0;
};

std::unique_ptr<InputTrackers> make_input_trackers(App& app);

}  // namespace vantelor
