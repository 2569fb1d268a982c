#pragma once
// Pointer, cursor shape and keyboard state, read by polling (no hooks) for the
// cursor and keyboard trackers. Both trackers share one backend from their own
// threads, so every backend is safe to call from several threads.
#include <array>
#include <bitset>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor {

struct PointerSample {
  std::int32_t x = 0;  // screen pixels
  std::int32_t y = 0;
  bool left_button = false;
};

// Every key the keyboard tracker knows, in its poll order: 29 named keys, the 4
// modifier names, then the 62 character keys it reads only during shortcuts.
inline constexpr std::size_t kNamedKeyCount = 29;
inline constexpr std::size_t kModifierKeyCount = 4;
inline constexpr std::size_t kCharacterKeyCount = 62;
inline constexpr std::size_t kTrackedKeyCount = kNamedKeyCount + kModifierKeyCount + kCharacterKeyCount;
inline constexpr std::size_t kFirstModifierKey = kNamedKeyCount;
inline constexpr std::size_t kFirstCharacterKey = kNamedKeyCount + kModifierKeyCount;

inline constexpr std::array<std::string_view, kTrackedKeyCount> kTrackedKeyNames = {
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Tab", "Enter", "Backspace", "Space", "CapsLock", "NumLock", "Insert", "Delete", "Home", "End",
    "PageUp", "PageDown", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
    "Shift", "Control", "Alt", "Win",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8", "Numpad9",
    "Numpad*", "Numpad+", "Numpad-", "Numpad.", "Numpad/",
    ";", "=", ",", "-", ".", "/", "`", "[", "\\", "]", "'"};

enum class ModifierKey : std::size_t {
  Shift = kFirstModifierKey,
  Control,
  Alt,
  Win,
};

// The index of a tracked key's name, or kTrackedKeyCount when it is not tracked.
std::size_t tracked_key_index(std::string_view name);

struct KeyboardState {
  std::bitset<kTrackedKeyCount> pressed;  // by index in kTrackedKeyNames
  // AltGr held as a level shift (ISO_Level3_Shift, Mode_switch): it types
  // characters, so it is neither Alt nor a reason to read character keys.
  bool level_shift = false;
  bool right_alt = false;  // the right Alt key itself, where a layout keeps it as Alt

  bool is_down(ModifierKey k) const { return pressed[static_cast<std::size_t>(k)]; }
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Nothing when the position can't be read; the tracker then skips its tick.
  virtual std::optional<PointerSample> query_pointer() = 0;
  // One of the 13 shape names; "unknown" for any other or unnamed cursor.
  virtual std::string_view cursor_shape() = 0;
  virtual KeyboardState query_keyboard() = 0;
};

// X11 on the named display ($DISPLAY when null). A display that can't be opened,
// or that goes away, gives no pointer, "unknown" and no keys; never an exit.
std::unique_ptr<InputBackend> make_x11_input_backend(const char* display_name = nullptr);

// ---- synthetic ------------------------------------------------------------

struct SyntheticPointerStep {
  std::optional<PointerSample> pointer;  // nothing: the position can't be read
  std::string shape = "arrow";
};

// Scripted samples, played one per query; the last step repeats once the
// script is played (an empty script rests at (0, 0) with the arrow, no keys).
struct SyntheticInputScript {
  std::vector<SyntheticPointerStep> pointer;
  std::vector<KeyboardState> keyboard;
};

class SyntheticInput final : public InputBackend {
 public:
  explicit SyntheticInput(SyntheticInputScript script) : script_(std::move(script)) {}

  std::optional<PointerSample> query_pointer() override;
  std::string_view cursor_shape() override;
  KeyboardState query_keyboard() override;

  // Waits until both scripts have been played; false on time-out.
  bool wait_until_played(std::chrono::milliseconds timeout);

 private:
  bool played() const;

  std::mutex mutex_;
  std::condition_variable played_cv_;
  SyntheticInputScript script_;   // guarded by mutex_
  std::size_t pointer_next_ = 0;  // guarded by mutex_
  std::size_t shape_step_ = 0;    // guarded by mutex_: the step of the last pointer query
  std::size_t keyboard_next_ = 0; // guarded by mutex_
};

std::unique_ptr<InputBackend> make_synthetic_input_backend(SyntheticInputScript script = {});

// A keyboard state with the named keys down (for scripts and tests).
KeyboardState keys_down(std::initializer_list<std::string_view> names);

}  // namespace vantelor
