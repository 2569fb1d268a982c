#include "platform/shell/tray_pixmap.h"

#include <png.h>

namespace vantelor {

std::optional<TrayPixmap> decode_tray_pixmap(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // The simplified reader's ARGB format lays each pixel out as A, R, G, B bytes.
  image.format = PNG_FORMAT_ARGB;
  TrayPixmap out;
  out.argb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.argb.data(), 0, nullptr) != 0;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  png_image_free(&image);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace vantelor
