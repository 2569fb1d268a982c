#pragma once
// Polls the keyboard every 16 ms on its own thread while a capture runs and
// records each change of a key between pressed and released, with the modifier
// state of that poll. Named keys (function, editing, navigation, modifiers) are
// always read; character keys only during a shortcut (Ctrl, Alt or Win held),
// so typed text never reaches the file. AltGr, which types characters, is no
// shortcut, and neither is Ctrl with the right Alt (AltGr on many layouts).
//
// The recording session creates one per capture, starts it right after the
// cursor tracker and stops it at the end; stop() hands back the events.
#include "metadata/types.h"
#include "platform/input/input_backend.h"
#include "input/sampling_thread.h"

#include <bitset>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

struct PolledKey {
  std::size_t index = 0;  // in kTrackedKeyNames
  std::string_view key;
  bool pressed = false;
  KeyModifiers modifiers;
};

KeyModifiers modifier_snapshot(const KeyboardState& state);
// Ctrl, Alt or Win held, and no AltGr in play.
bool is_shortcut(const KeyboardState& state);

// One poll's keys in order: the 29 named keys and the 4 modifier names, then the
// 62 character keys during a shortcut. Outside one, only the character keys in
// `still_down` (stored as pressed) are read, so a key let go after its modifier
// still gets its release.
std::vector<PolledKey> poll_key_states(const KeyboardState& state, const std::bitset<kTrackedKeyCount>& still_down);

class KeyboardTracker {
 public:
  static constexpr std::chrono::milliseconds kPollInterval{16};
  using Clock = std::chrono::steady_clock;

  explicit KeyboardTracker(InputBackend& input);
  ~KeyboardTracker();
  KeyboardTracker(const KeyboardTracker&) = delete;
  KeyboardTracker& operator=(const KeyboardTracker&) = delete;

  // Marks every key released and starts polling; times are seconds since
  // `origin`. Fails when no thread can be started.
  Status start(Clock::time_point origin = Clock::now());
  // Stops and joins the thread (never fails) and answers a copy of the events.
  std::vector<KeyboardEvent> stop();
  std::vector<KeyboardEvent> events() const;

 private:
  void poll();

  InputBackend& input_;
  Clock::time_point start_time_;              // written before the thread starts
  std::bitset<kTrackedKeyCount> key_states_;  // polling thread only while running
  mutable std::mutex mutex_;
  std::vector<KeyboardEvent> events_;         // guarded by mutex_
  SamplingThread thread_;                     // last member: joined first
};

}  // namespace vantelor
