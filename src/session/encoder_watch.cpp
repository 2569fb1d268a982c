#include "session/encoder_watch.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/runtime.h"
#include "base/log_text.h"
#include "base/logger.h"
#include "session/active_recording.h"

#include <chrono>
#include <thread>

namespace vantelor {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(200);
// The stop it waits for is bounded by the encoder's stall window; this only keeps
// a page from waiting forever on a stop that itself went wrong.
constexpr auto kEndedWaitLimit = std::chrono::seconds(90);

bool still_active(AppState& state, const std::string& id) {
  std::lock_guard lock(state.active_recording_mutex);
  return state.active_recording && !state.active_recording->starting && state.active_recording->recording_id == id;
}

void poll(App& app, std::string id, std::shared_ptr<const std::function<bool()>> failed) {
  app.runtime.post_async_after(kPollInterval, [&app, id = std::move(id), failed = std::move(failed)] {
    if (!still_active(app.state, id)) return;
    if ((*failed)()) {
      LOG_ERROR("[RECORDING] FFmpeg stopped taking or writing frames during the capture {}; ending it", log_text(id));
      return end_recording_after_encoder_loss(app, id);
    }
    poll(app, id, failed);
  });
}

}  // namespace

void watch_encoder(App& app, const std::string& id, std::function<bool()> encoder_failed) {
  if (!encoder_failed) return;
  poll(app, id, std::make_shared<const std::function<bool()>>(std::move(encoder_failed)));
}

std::optional<Outcome<StopRecordingResult>> take_ended_capture(App& app, const std::string& id) {
  const auto deadline = std::chrono::steady_clock::now() + kEndedWaitLimit;
  for (;;) {
    {
      std::lock_guard lock(app.state.active_recording_mutex);
      auto& ended = app.state.ended_capture;
      if (!ended || ended->id != id) return std::nullopt;
      if (ended->outcome) {
        auto outcome = std::move(*ended->outcome);
        ended.reset();
        return outcome;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vantelor
