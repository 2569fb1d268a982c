#include "input/keyboard_tracker.h"

#include "base/logger.h"

namespace vantelor {

KeyModifiers modifier_snapshot(const KeyboardState& s) {
  return {s.is_down(ModifierKey::Shift), s.is_down(ModifierKey::Control), s.is_down(ModifierKey::Alt),
          s.is_down(ModifierKey::Win)};
}

bool is_shortcut(const KeyboardState& s) {
  const KeyModifiers m = modifier_snapshot(s);
  if (s.level_shift) return false;
  if (m.ctrl && s.right_alt) return false;
  return m.ctrl || m.alt || m.meta;
}

std::vector<PolledKey> poll_key_states(const KeyboardState& state, const std::bitset<kTrackedKeyCount>& still_down) {
  const KeyModifiers mods = modifier_snapshot(state);
  const bool shortcut = is_shortcut(state);
  std::vector<PolledKey> out;
  out.reserve(shortcut ? kTrackedKeyCount : kFirstCharacterKey);
  for (std::size_t i = 0; i < kTrackedKeyCount; ++i) {
    if (i >= kFirstCharacterKey && !shortcut && !still_down[i]) continue;
    out.push_back({i, kTrackedKeyNames[i], state.pressed[i], mods});
  }
  return out;
}

KeyboardTracker::KeyboardTracker(InputBackend& input) : input_(input), start_time_(Clock::now()) {}

KeyboardTracker::~KeyboardTracker() { thread_.stop(); }

Status KeyboardTracker::start(Clock::time_point origin) {
  thread_.stop();
  start_time_ = origin;
  key_states_.reset();
  LOG_INFO("Keyboard tracking started");
  LOG_INFO("Windows keyboard polling thread started");
  return thread_.start(kPollInterval, [this] { poll(); },
                       [] { LOG_INFO("Windows keyboard polling thread stopped"); });
}

void KeyboardTracker::poll() {
  const KeyboardState state = input_.query_keyboard();
  std::bitset<kTrackedKeyCount> still_down = key_states_;
  for (const PolledKey& k : poll_key_states(state, still_down)) {
    const std::size_t i = k.index;
    if (key_states_[i] == k.pressed) continue;
    key_states_[i] = k.pressed;
    const double t = std::chrono::duration<double>(Clock::now() - start_time_).count();
    // Key names are never logged: a shortcut's letters are the user's business.
    std::lock_guard lock(mutex_);
    events_.push_back({t, std::string(k.key), k.pressed ? KeyEventType::Down : KeyEventType::Up, k.modifiers});
  }
}

std::vector<KeyboardEvent> KeyboardTracker::stop() {
  if (auto ended = thread_.stop(); !ended) LOG_ERROR("Keyboard tracking thread panicked: {}", ended.error());
  std::lock_guard lock(mutex_);
  LOG_INFO("Keyboard tracking stopped: {} events captured", events_.size());
  return events_;
}

std::vector<KeyboardEvent> KeyboardTracker::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace vantelor
