#include "session/recording_ids.h"

#include "base/utf8.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <system_error>

namespace vantelor {

std::string build_folder_label(std::string_view title) {
  std::u32string kept;
  for (char32_t c : utf8_to_u32(title)) {
    if (c == U' ') {
      kept.push_back(U'_');
    } else if (c != 0xFFFD && is_unicode_alphanumeric(c)) {
      kept.push_back(c);
    }
  }
  return u32_to_utf8(kept);
}

std::string take_first_chars(std::string_view text, std::size_t count) {
  std::u32string chars = utf8_to_u32(text);
  if (chars.size() > count) chars.resize(count);
  return u32_to_utf8(chars);
}

std::string folder_label_for(std::string_view capture_mode, const std::optional<std::string>& resolved_window_title,
                             const std::optional<std::string>& target_window) {
  if (capture_mode == "area" || capture_mode == "custom_area") return "Area";
  if (capture_mode == "monitor" || capture_mode == "fullscreen") return "Monitor";
  if (capture_mode == "window" || capture_mode == "windows_window" || capture_mode == "macos_window") {
    const std::string title = resolved_window_title ? *resolved_window_title
                              : target_window       ? *target_window
                                                    : std::string("Window");
    const std::string label = build_folder_label(title);
    return label.empty() ? "Window" : take_first_chars(label, 80);
  }
  return "Recording";
}

std::string format_local_timestamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &local);
  return buf;
}

namespace {

bool entry_exists(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  return !ec && status.type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::string allocate_recording_id(const std::filesystem::path& recordings_root, std::string_view label,
                                  std::time_t now) {
  const std::string base = format_local_timestamp(now) + ",_" + std::string(label);
  if (!entry_exists(recordings_root / base)) return base;
  for (int n = 2; n <= 999; ++n) {
    std::string candidate = base + "_(" + std::to_string(n) + ")";
    if (!entry_exists(recordings_root / candidate)) return candidate;
  }
  return boost::uuids::to_string(boost::uuids::random_generator()());
}

}  // namespace vantelor
