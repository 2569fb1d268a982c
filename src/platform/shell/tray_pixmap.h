#pragma once
// The tray icon as pixels: what a tray host draws from, decoded once from the PNG
// the core keeps.
#include <optional>
#include <string>

namespace vantelor {

struct TrayPixmap {
  int width = 0;
  int height = 0;
  // Four bytes a pixel, row by row: alpha, red, green, blue (ARGB32 in network byte
  // order, as the desktop's item protocol carries it).
  std::string argb;
};

// Nothing when the data is not a PNG that decodes.
std::optional<TrayPixmap> decode_tray_pixmap(const std::string& png);

}  // namespace vantelor
