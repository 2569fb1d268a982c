// The keyboard tracker on scripted key states: what is stored, and what never is.
#include "input/keyboard_tracker.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

KeyboardState with(KeyboardState s, bool level_shift, bool right_alt = false) {
  s.level_shift = level_shift;
  s.right_alt = right_alt;
  return s;
}

// "C down ctrl" style summary of the events, modifiers as the set flags.
std::vector<std::string> play(std::vector<KeyboardState> steps) {
  steps.push_back({});  // everything released at the end
  SyntheticInput input({{}, std::move(steps)});
  KeyboardTracker tracker(input);
  EXPECT_TRUE(tracker.start().ok());
  EXPECT_TRUE(input.wait_until_played(std::chrono::seconds(10)));
  std::vector<std::string> out;
  for (const KeyboardEvent& e : tracker.stop()) {
    std::string s = e.key + (e.type == KeyEventType::Down ? " down" : " up");
    const KeyModifiers m = e.modifiers.value();
    if (m.shift) s += " shift";
    if (m.ctrl) s += " ctrl";
    if (m.alt) s += " alt";
    if (m.meta) s += " meta";
    out.push_back(s);
  }
  return out;
}

using V = std::vector<std::string>;

TEST(KeyboardTracker, NamedKeysAndShortcuts) {
  EXPECT_EQ(play({keys_down({"F5"}), {}}), (V{"F5 down", "F5 up"}));
  // Typing, also with Shift, leaves no character events.
  EXPECT_EQ(play({keys_down({"H"}), {}, keys_down({"Shift", "I"}), keys_down({"Shift"}), {}}),
            (V{"Shift down shift", "Shift up"}));
  EXPECT_EQ(play({keys_down({"Control"}), keys_down({"Control", "C"}), keys_down({"Control"}), {}}),
            (V{"Control down ctrl", "C down ctrl", "C up ctrl", "Control up"}));
  // The Win key alone opens the character keys.
  EXPECT_EQ(play({keys_down({"Win", "E"}), keys_down({"Win"})}), (V{"Win down meta", "E down meta", "E up meta", "Win up"}));
  EXPECT_EQ(play({keys_down({"Alt", "Tab"}), keys_down({"Alt"})}), (V{"Tab down alt", "Alt down alt", "Tab up alt", "Alt up"}));
}

TEST(KeyboardTracker, ACharacterReleasedAfterItsModifierStillGetsItsRelease) {
  EXPECT_EQ(play({keys_down({"Control"}), keys_down({"Control", "C"}), keys_down({"C"}), {}, {}, keys_down({"Alt"})}),
            (V{"Control down ctrl", "C down ctrl", "Control up", "C up", "Alt down alt", "Alt up"}));
}

TEST(KeyboardTracker, TextTypedWithAltGrIsNeverStored) {
  // AltGr as a level shift: no Alt flag, no characters, also with Ctrl held.
  EXPECT_EQ(play({with(keys_down({"Q"}), true), with({}, true)}), V{});
  EXPECT_EQ(play({with(keys_down({"Control", "Q"}), true), with(keys_down({"Control"}), true), {}}),
            (V{"Control down ctrl", "Control up"}));
  // A layout that keeps the right Alt as Alt, where Ctrl + right Alt is AltGr.
  EXPECT_EQ(play({with(keys_down({"Control", "Alt", "E"}), false, true), with(keys_down({"Control", "Alt"}), false, true), {}}),
            (V{"Control down ctrl alt", "Alt down ctrl alt", "Control up", "Alt up"}));
}

TEST(KeyboardTracker, PollOrderAndSize) {
  const auto plain = poll_key_states(keys_down({"Shift", "A"}), {});
  EXPECT_EQ(plain.size(), 33u);
  EXPECT_EQ(plain.front().key, "F1");
  EXPECT_EQ(plain.back().key, "Win");
  const auto shortcut = poll_key_states(keys_down({"Control"}), {});
  EXPECT_EQ(shortcut.size(), 95u);
  EXPECT_EQ(shortcut[33].key, "A");
  EXPECT_EQ(shortcut.back().key, "'");
  EXPECT_TRUE(shortcut.back().modifiers.ctrl);
}

TEST(KeyboardTracker, AKeyHeldAtStartIsDownAtOnce) {
  SyntheticInput input({{}, {keys_down({"Escape"})}});
  KeyboardTracker tracker(input);
  ASSERT_TRUE(tracker.start().ok());
  ASSERT_TRUE(input.wait_until_played(std::chrono::seconds(30)));
  const auto events = tracker.stop();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, "Escape");
  EXPECT_LT(events[0].t, 1.0);
  EXPECT_EQ(tracker.events(), events);
}

}  // namespace
}  // namespace vantelor
