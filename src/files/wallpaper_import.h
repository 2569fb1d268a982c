#pragma once
// Copies a picture the user picked into the capture's "backgrounds" folder, so the
// project keeps working when the original moves. Large pictures are scaled down;
// the stored name follows from the stored bytes, so a second import is a no-op.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantelor {

inline constexpr std::uint64_t kMaxWallpaperSourceBytes = 67'108'864;
inline constexpr std::uint64_t kMaxWallpaperDecodeBytes = 268'435'456;
inline constexpr std::uint32_t kMaxWallpaperSide = 2560;

struct ImportedWallpaper {
  std::string relative_path;  // "backgrounds/custom-<12 hex>.<ext>"
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool downsampled = false;
};

struct ImportError {
  enum class Kind { FileNotReadable, UnsupportedFormat, DecodeError, WriteFailed };
  Kind kind;
  std::optional<std::string> message;  // absent for UnsupportedFormat
};

const char* import_error_kind_name(ImportError::Kind kind);

using WallpaperImport = std::variant<ImportedWallpaper, ImportError>;

WallpaperImport import_custom_wallpaper(const std::filesystem::path& recordings_root, std::string_view recording_id,
                                        std::string_view src_path);

// The stored size of a picture of w x h: the longer side at most kMaxWallpaperSide.
struct WallpaperSize {
  std::uint32_t width;
  std::uint32_t height;
};
std::optional<WallpaperSize> wallpaper_downscale(std::uint32_t width, std::uint32_t height);

}  // namespace vantelor
