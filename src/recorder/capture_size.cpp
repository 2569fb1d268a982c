#include "recorder/capture_size.h"

#include "base/completion.h"
#include "base/logger.h"
#include "base/utf8.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vantelor {
namespace {

constexpr auto kSizeProbeLimit = std::chrono::milliseconds(2000);

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Window titles end up in bug reports with the logs; keep them short there.
std::string short_title(const std::string& title) {
  if (title.size() <= 40) return title;
  return std::string(utf8_prefix(title, 40)) + "...";
}

// Stores the first frame's size and stops; gives up when told to.
class SizeProbeHandler final : public CaptureHandler {
 public:
  struct Slot {
    std::mutex mutex;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size;  // guarded by mutex
    std::atomic<bool> give_up{false};
    Completion measured;  // set with the size
  };
  explicit SizeProbeHandler(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
  Status on_frame_arrived(CaptureFrame& frame, bool& stop) override {
    {
      std::lock_guard lock(slot_->mutex);
      slot_->size = std::pair{frame.width(), frame.height()};
    }
    slot_->measured.set();
    stop = true;
    return done();
  }
  bool stop_requested() override { return slot_->give_up.load(); }

 private:
  std::shared_ptr<Slot> slot_;
};

// The window the user picked may have closed since it was listed.
Outcome<CaptureItem> checked_window(std::int64_t hwnd, CaptureBackend& capture) {
  LOG_INFO("[SimpleRecorder] Attempting to capture window with HWND: {}", hwnd);
  if (!capture.window_exists(hwnd)) {
    LOG_ERROR("[SimpleRecorder] Window HWND {} is not valid (window may have been closed)", hwnd);
    return fail(fmt::format("Target window is no longer available (HWND: {}). The window may have been closed. "
                            "Please select the window again.",
                            hwnd));
  }
  std::string title = capture.window_title(hwnd);
  if (title.empty()) title = "(no title)";
  LOG_INFO("[SimpleRecorder] Window HWND {} - Title: '{}', Visible: {}", hwnd, short_title(title),
           capture.window_visible(hwnd));
  if (!capture.is_capturable_window(hwnd)) {
    LOG_ERROR("[SimpleRecorder] Capture validity test failed for window HWND {}", hwnd);
    return fail(
        fmt::format("Failed to initialize window capture for HWND {}. Please try selecting the window again.", hwnd));
  }
  LOG_INFO("[SimpleRecorder] Window HWND {} validated successfully", hwnd);
  return CaptureItem{WindowItem{hwnd}};
}

}  // namespace

std::string target_description(const CaptureTarget& target) {
  return std::visit(Overloaded{
                        [](const PrimaryMonitorTarget&) { return std::string("monitor"); },
                        [](const MonitorTarget& t) {
                          return fmt::format("monitor (HMONITOR: {})", t.monitor.display_id);
                        },
                        [](const WindowByHwndTarget& t) { return fmt::format("window (HWND: {})", t.hwnd); },
                        [](const AreaTarget& t) { return fmt::format("area {}x{}", t.width, t.height); },
                    },
                    target);
}

const char* target_label(const CaptureTarget& target) {
  return std::visit(Overloaded{
                        [](const PrimaryMonitorTarget&) { return "Monitor"; },
                        [](const MonitorTarget&) { return "Monitor (HMONITOR)"; },
                        [](const WindowByHwndTarget&) { return "Window (HWND)"; },
                        [](const AreaTarget&) { return "Area"; },
                    },
                    target);
}

Outcome<CaptureItem> capture_item_for(const CaptureTarget& target, CaptureBackend& capture) {
  using Result = Outcome<CaptureItem>;
  return std::visit(Overloaded{
                        [](const PrimaryMonitorTarget& t) -> Result {
                          if (!t.monitor) return fail("Failed to get monitor");
                          return CaptureItem{*t.monitor};
                        },
                        [](const MonitorTarget& t) -> Result {
                          LOG_INFO("[SimpleRecorder] Detecting size for monitor with HMONITOR: {}",
                                   t.monitor.display_id);
                          return CaptureItem{t.monitor};
                        },
                        [](const AreaTarget& t) -> Result { return CaptureItem{t.monitor}; },
                        [&](const WindowByHwndTarget& t) -> Result { return checked_window(t.hwnd, capture); },
                    },
                    target);
}

Outcome<std::pair<std::uint32_t, std::uint32_t>> detect_capture_size(const CaptureTarget& target,
                                                                    const CaptureItem& item, CaptureBackend& capture) {
  auto slot = std::make_shared<SizeProbeHandler::Slot>();
  std::thread probe([slot, item, &capture] {
    SizeProbeHandler handler(slot);
    (void)capture.run_capture(item, handler);  // a failure shows as no size
  });
  std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
  if (slot->measured.wait_for(kSizeProbeLimit)) {
    std::lock_guard lock(slot->mutex);
    size = slot->size;
  }
  // Joined, not left running: a probe that never saw a frame is told to give up.
  slot->give_up = true;
  probe.join();
  if (!size) {
    return fail(fmt::format("Failed to detect actual capture size for {}. Possible causes: capture target not ready, "
                            "permissions issue, or target closed during detection.",
                            target_description(target)));
  }
  LOG_INFO("[DETECTION] Actual capture size detected: {}x{}", size->first, size->second);
  return *size;
}

}  // namespace vantelor
