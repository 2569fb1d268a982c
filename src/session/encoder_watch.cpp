#include "session/encoder_watch.h"

#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "base/json.h"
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

// What one capture's watch looks at, and what it said last about the encoder's lag.
struct Watched {
  std::function<bool()> failed;
  std::function<bool()> behind;
  std::function<void()> each_look;
  bool said_behind = false;  // only the watch's own chain of polls touches it
};

// The bar says so while the encoder cannot keep up; said again only when that changes.
void report_lag(App& app, const std::string& id, Watched& w, bool behind) {
  if (behind == w.said_behind) return;
  w.said_behind = behind;
  if (behind) {
    LOG_WARN("[RECORDING] The encoder is more than a second behind real time; frames are left out to keep up");
  } else {
    LOG_INFO("[RECORDING] The encoder keeps up with real time again");
  }
  Json payload = Json::object();
  payload["recordingId"] = id;
  payload["behind"] = behind;
  app.events.emit("encoder-lag", payload);
}

void poll(App& app, std::string id, std::shared_ptr<Watched> watched) {
  app.runtime.post_async_after(kPollInterval, [&app, id = std::move(id), watched = std::move(watched)] {
    if (!still_active(app.state, id)) return;
    if (watched->failed && watched->failed()) {
      LOG_ERROR("[RECORDING] FFmpeg stopped taking or writing frames during the capture {}; ending it", log_text(id));
      return end_recording_after_encoder_loss(app, id);
    }
    if (watched->behind) report_lag(app, id, *watched, watched->behind());
    if (watched->each_look) watched->each_look();
    poll(app, id, watched);
  });
}

}  // namespace

void watch_encoder(App& app, const std::string& id, std::function<bool()> encoder_failed,
                   std::function<bool()> encoder_behind, std::function<void()> each_look) {
  if (!encoder_failed && !encoder_behind && !each_look) return;
  auto watched = std::make_shared<Watched>();
  watched->failed = std::move(encoder_failed);
  watched->behind = std::move(encoder_behind);
  watched->each_look = std::move(each_look);
  poll(app, id, std::move(watched));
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
