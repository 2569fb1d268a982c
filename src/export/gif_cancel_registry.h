#pragma once
// The cancel flags of running GIF conversions, by the window that started them:
// cancelling an export from a window stops that window's conversions too.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace vantelor {

using GifCancelFlag = std::shared_ptr<std::atomic<bool>>;

// A new flag (false) registered under the window's label.
GifCancelFlag register_gif_cancel_flag(std::string_view window_label);
// Removes this flag's entry (by identity).
void unregister_gif_cancel_flag(const GifCancelFlag& flag);
// Raises every flag of the window; answers how many.
std::size_t raise_gif_cancel_flags(std::string_view window_label);
// Raises every flag of every window (the program is ending).
std::size_t raise_all_gif_cancel_flags();

}  // namespace vantelor
