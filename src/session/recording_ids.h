#pragma once
// Names of new capture folders: the local start time, ",_", and a label taken
// from the capture mode or the window title; a numbered or random fallback when
// the name is already taken.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

// Keeps letters and digits, turns each plain space into "_", drops the rest.
std::string build_folder_label(std::string_view title);

// The first `count` characters, counted as Unicode scalar values.
std::string take_first_chars(std::string_view text, std::size_t count);

// The label of a capture folder for a capture mode; `resolved_window_title` is the
// title of the window the target resolved to, when it resolved to a window.
std::string folder_label_for(std::string_view capture_mode, const std::optional<std::string>& resolved_window_title,
                             const std::optional<std::string>& target_window);

// "%Y-%m-%d_%H-%M-%S" of the local time.
std::string format_local_timestamp(std::time_t when);

// The base id, then "_(2)" ... "_(999)", then a random UUID: the first whose path
// under the root holds no file-system entry at all (a plain file counts as taken).
std::string allocate_recording_id(const std::filesystem::path& recordings_root, std::string_view label,
                                  std::time_t now = std::time(nullptr));

}  // namespace vantelor
