#include "app/app.h"
#include "app/event_hub.h"
#include "platform/platform.h"
#include "commands/answer_records.h"
#include "commands/commands.h"
#include "audio/audio_devices.h"
#include "audio/audio_levels.h"
#include "base/logger.h"

namespace vantelor {
namespace {

// One preview for the whole process: its starts and stops are serialised.
AudioPreview& audio_preview_state() {
  static AudioPreview preview;
  return preview;
}

}  // namespace

void register_audio_commands(CommandTable& t) {
  using K = CommandKind;
  t.add("get_audio_devices", K::Async, [](CommandCall& c) {
    LOG_INFO("Fetching audio devices via PulseAudio");
    auto listed = list_audio_devices(*c.app().platform.audio);
    if (!listed) return CommandAnswer::error("Failed to list audio devices: " + listed.error());
    return CommandAnswer::ok(to_json_value(*listed));
  });
  t.add("set_audio_input", K::Async, {argument<std::string>("deviceId")}, [](CommandCall& c) {
    const auto id = c.arg<std::string>("deviceId");
    LOG_INFO("Setting audio input device: {}", id);
    return CommandAnswer::ok();
  });
  t.add("start_audio_preview", K::Async, [](CommandCall& c) {
    EventHub& events = c.app().events;
    auto emit = [&events](const std::string& name, const Json& payload) { events.emit(name, payload); };
    if (auto started = audio_preview_state().start(c.app().platform.audio, emit); !started) {
      return CommandAnswer::error(started.error());
    }
    return CommandAnswer::ok();
  });
  t.add("stop_audio_preview", K::Async, [](CommandCall&) {
    LOG_INFO("[AUDIO_PREVIEW] Stopping system audio preview");
    audio_preview_state().stop();
    return CommandAnswer::ok();
  });
}

}  // namespace vantelor
