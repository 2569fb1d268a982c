// The recorder's capture grabs on its timer's grid, half an interval before each
// take, and not at the backend's default 60 Hz: frames grabbed between two takes
// would be converted for nothing. Seen through a backend that notes, after each
// frame, when the recorder's handler wants the next one.
#include "recorder/simple_recorder.h"
#include "platform/capture/synthetic.h"

#include "support/core_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Whatever the seam's results are named, the notes pass them on unchanged.
using RunResult = decltype(std::declval<CaptureBackend&>().run_capture(std::declval<const CaptureItem&>(),
                                                                         std::declval<CaptureHandler&>()));
using FrameResult =
    decltype(std::declval<CaptureHandler&>().on_frame_arrived(std::declval<CaptureFrame&>(), std::declval<bool&>()));

struct GrabNotes {
  std::mutex mutex;
  std::vector<Clock::time_point> next;  // guarded by mutex: the next grab wanted, after each frame
};

class GrabNoting final : public CaptureHandler {
 public:
  GrabNoting(CaptureHandler& inner, GrabNotes& notes) : inner_(inner), notes_(notes) {}
  FrameResult on_frame_arrived(CaptureFrame& frame, bool& stop) override {
    FrameResult result = inner_.on_frame_arrived(frame, stop);
    const Clock::time_point next = inner_.next_grab(Clock::now());
    std::lock_guard lock(notes_.mutex);
    notes_.next.push_back(next);
    return result;
  }
  void on_closed() override { inner_.on_closed(); }
  bool stop_requested() override { return inner_.stop_requested(); }
  Clock::time_point next_grab(Clock::time_point last) override { return inner_.next_grab(last); }
  bool frame_wanted(Clock::time_point now) override { return inner_.frame_wanted(now); }

 private:
  CaptureHandler& inner_;
  GrabNotes& notes_;
};

class GrabNotingCapture final : public CaptureBackend {
 public:
  GrabNotingCapture(std::unique_ptr<CaptureBackend> inner, GrabNotes& notes)
      : inner_(std::move(inner)), notes_(notes) {}
  PixelOrder pixel_order() const override { return inner_->pixel_order(); }
  RunResult run_capture(const CaptureItem& item, CaptureHandler& handler) override {
    GrabNoting noting(handler, notes_);
    return inner_->run_capture(item, noting);
  }
  WindowListResult list_capture_windows() override { return inner_->list_capture_windows(); }
  bool window_exists(std::int64_t w) override { return inner_->window_exists(w); }
  bool is_capturable_window(std::int64_t w) override { return inner_->is_capturable_window(w); }
  bool window_visible(std::int64_t w) override { return inner_->window_visible(w); }
  std::string window_title(std::int64_t w) override { return inner_->window_title(w); }

 private:
  std::unique_ptr<CaptureBackend> inner_;
  GrabNotes& notes_;
};

TEST(SimpleRecorder, TheCaptureGrabsHalfAnIntervalBeforeEachOfTheTimersTakes) {
  const fs::path dir = fs::temp_directory_path() / ("vantelor-pace-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto script = std::make_shared<SyntheticCaptureScript>();
  script->frames = {SyntheticFrame{5ms, 64, 48}};
  GrabNotes notes;
  GrabNotingCapture capture(make_synthetic_capture_backend(script), notes);
  RecorderSettings settings;
  settings.capture = &capture;
  settings.encoder_args = std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast"};
  const MonitorTarget target{monitor_item(make_synthetic_system_backend()->enumerate_monitors().front())};
  auto created = SimpleRecorder::create(dir / "recording.mp4", 10, std::nullopt, std::nullopt, target,
                                        std::make_shared<SharedTrackSync>(), Clock::now(), settings);
  ASSERT_TRUE(created) << created.error();
  auto& recorder = *created;
  const Status started = recorder->start(target);
  ASSERT_TRUE(started) << started.error();
  const std::int64_t t0 = std::chrono::nanoseconds(recorder->recording_start()->time_since_epoch()).count();

  // At 10 fps the timer takes at T0 + k x 100 ms, so the grabs fall at T0 - 50 ms + k x 100 ms.
  const auto on_grid = [&](Clock::time_point at) {
    const std::int64_t ns = std::chrono::nanoseconds(at.time_since_epoch()).count();
    return (ns - (t0 - 50'000'000)) % 100'000'000 == 0;
  };
  // Before the timer thread runs, the rate is not known yet; from then on every grab is on its grid.
  std::size_t first_on_grid = 0;
  const bool paced = test::wait_until(
      [&] {
        std::lock_guard lock(notes.mutex);
        for (std::size_t i = 0; i < notes.next.size(); ++i) {
          if (on_grid(notes.next[i])) {
            first_on_grid = i;
            return notes.next.size() >= i + 5;
          }
        }
        return false;
      },
      30s);
  recorder->stop();
  const Status finalized = recorder->finalize();
  EXPECT_TRUE(finalized) << finalized.error();
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_TRUE(paced) << "the grabs never followed the timer's grid";
  std::lock_guard lock(notes.mutex);
  for (std::size_t i = first_on_grid; i < notes.next.size(); ++i) {
    EXPECT_TRUE(on_grid(notes.next[i])) << "grab " << i;
  }
}

}  // namespace
}  // namespace vantelor
