#include "session/input_trackers.h"

#include "app/app.h"
#include "platform/platform.h"
#include "metadata/metadata_file.h"
#include "input/cursor_tracker.h"
#include "input/keyboard_tracker.h"
#include "input/tracks_end.h"
#include "base/logger.h"

#include <mutex>

namespace vantelor {

namespace {

class CaptureInputTrackers final : public InputTrackers {
 public:
  explicit CaptureInputTrackers(InputBackend* input) : input_(input) {}

  Status start_cursor(const CursorGeometry& g, const std::string& capture_mode, std::uint32_t fps,
                      std::optional<std::chrono::steady_clock::time_point> t0) override {
    if (!input_) return fail("no input backend");
    auto tracker = std::make_unique<CursorTracker>(*input_, g.width, g.height, g.offset_x, g.offset_y, g.scale, fps);
    tracker->set_capture_mode(capture_mode);
    if (auto started = tracker->start(t0.value_or(std::chrono::steady_clock::now())); !started) return started;
    std::lock_guard lock(cursor_mutex_);
    cursor_ = std::move(tracker);
    origin_ = t0;
    return done();
  }

  Status start_keyboard() override {
    if (!input_) return fail("no input backend");
    auto tracker = std::make_unique<KeyboardTracker>(*input_);
    if (auto started = tracker->start(origin_.value_or(std::chrono::steady_clock::now())); !started) return started;
    std::lock_guard lock(keyboard_mutex_);
    keyboard_ = std::move(tracker);
    return done();
  }

  void stop_and_write_metadata(const std::filesystem::path& folder, std::optional<double> video_end) override {
    std::lock_guard cursor_lock(cursor_mutex_);
    std::lock_guard keyboard_lock(keyboard_mutex_);
    std::optional<RecordingMetadataV2> metadata;
    std::vector<CursorSnapshot> samples;
    if (cursor_) {
      samples = cursor_->stop();
      LOG_INFO("Stopped cursor tracking: {} positions captured", samples.size());
      metadata = cursor_->build_metadata_v2();
    }
    if (keyboard_) {
      std::vector<KeyboardEvent> events = keyboard_->stop();
      if (!events.empty()) {
        LOG_INFO("Keyboard tracking captured {} events", events.size());
        if (metadata) metadata->keyboard = KeyboardData{std::move(events)};
      } else {
        LOG_INFO("No keyboard events captured");
      }
    }
    cursor_.reset();
    keyboard_.reset();
    if (!metadata) return;
    if (video_end) end_tracks_at(*metadata, samples, *video_end);
    if (auto written = write_metadata_file(folder, *metadata); !written) {
      LOG_ERROR("Failed to write V2 metadata file: {}", written.error());
      return;
    }
    LOG_INFO("Saved V2 metadata to: {}", (folder / kMetadataFileName).string());
  }

  void stop_discarding(std::string_view log_prefix) override {
    {
      std::lock_guard lock(cursor_mutex_);
      if (cursor_) {
        cursor_->stop();
        cursor_.reset();
        LOG_INFO("{}Stopped cursor tracking", log_prefix);
      }
    }
    std::lock_guard lock(keyboard_mutex_);
    if (keyboard_) {
      keyboard_->stop();
      keyboard_.reset();
      LOG_INFO("{}Stopped keyboard tracking", log_prefix);
    }
  }

 private:
  InputBackend* const input_;  // not owned; the platform's
  std::optional<std::chrono::steady_clock::time_point> origin_;  // set by start_cursor, before start_keyboard
  std::mutex cursor_mutex_;  // always taken before keyboard_mutex_
  std::unique_ptr<CursorTracker> cursor_;  // guarded by cursor_mutex_
  std::mutex keyboard_mutex_;
  std::unique_ptr<KeyboardTracker> keyboard_;  // guarded by keyboard_mutex_
};

}  // namespace

std::unique_ptr<InputTrackers> make_input_trackers(App& app) {
  return std::make_unique<CaptureInputTrackers>(app.platform.input.get());
}

}  // namespace vantelor
