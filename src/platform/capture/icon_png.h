#pragma once
// Window icons for the pickers: a 32x32 RGBA image as a base64 PNG.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// Standard alphabet with "=" padding.
std::string base64_encode(const std::vector<std::uint8_t>& bytes);

// An 8-bit RGBA PNG of width x height; nothing when encoding fails.
std::optional<std::vector<std::uint8_t>> encode_png_rgba(const std::uint8_t* rgba, unsigned width, unsigned height);

// From _NET_WM_ICON cardinals (width, height, then ARGB per pixel, repeated): the
// entry nearest 32 px scaled to 32x32, as base64 PNG; nothing when there is none.
std::optional<std::string> net_wm_icon_png_base64(const unsigned long* data, unsigned long count);

}  // namespace vantelor
