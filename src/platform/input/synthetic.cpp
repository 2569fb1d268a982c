#include "platform/input/input_backend.h"

namespace vantelor {

std::size_t tracked_key_index(std::string_view name) {
  for (std::size_t i = 0; i < kTrackedKeyCount; ++i) {
    if (kTrackedKeyNames[i] == name) return i;
  }
  return kTrackedKeyCount;
}

KeyboardState keys_down(std::initializer_list<std::string_view> names) {
  KeyboardState s;
  for (std::string_view n : names) {
    const std::size_t i = tracked_key_index(n);
    if (i < kTrackedKeyCount) s.pressed.set(i);
  }
  return s;
}

bool SyntheticInput::played() const {
  return pointer_next_ >= script_.pointer.size() && keyboard_next_ >= script_.keyboard.size();
}

std::optional<PointerSample> SyntheticInput::query_pointer() {
  std::lock_guard lock(mutex_);
  if (script_.pointer.empty()) return PointerSample{};
  shape_step_ = std::min(pointer_next_, script_.pointer.size() - 1);
  if (pointer_next_ < script_.pointer.size()) ++pointer_next_;
  if (played()) played_cv_.notify_all();
  return script_.pointer[shape_step_].pointer;
}

std::string_view SyntheticInput::cursor_shape() {
  std::lock_guard lock(mutex_);
  if (script_.pointer.empty()) return "arrow";
  return script_.pointer[shape_step_].shape;
}

KeyboardState SyntheticInput::query_keyboard() {
  std::lock_guard lock(mutex_);
  if (script_.keyboard.empty()) return {};
  const std::size_t step = std::min(keyboard_next_, script_.keyboard.size() - 1);
  if (keyboard_next_ < script_.keyboard.size()) ++keyboard_next_;
  if (played()) played_cv_.notify_all();
  return script_.keyboard[step];
}

bool SyntheticInput::wait_until_played(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return played_cv_.wait_for(lock, timeout, [&] { return played(); });
}

std::unique_ptr<InputBackend> make_synthetic_input_backend(SyntheticInputScript script) {
  return std::make_unique<SyntheticInput>(std::move(script));
}

}  // namespace vantelor
