#include "export/gif/gif_arguments.h"

#include "config/app_paths.h"

#include <cstdio>

namespace vantelor {
namespace {

constexpr const char* kPaletteUse = "paletteuse=dither=sierra2_4a:diff_mode=rectangle";

}  // namespace

std::filesystem::path gif_palette_path(const std::string& uuid) {
  const std::string name = "gif_palette_" + uuid + ".png";
  if (const auto dir = app_paths().temp_dir()) {
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);
    if (!ec) return *dir / name;
  }
  return std::filesystem::temp_directory_path() / name;
}

std::string gif_partial_path(const std::string& output) { return output + ".partial.gif"; }

std::filesystem::path gif_segment_dir(const std::string& partial, const std::string& uuid) {
  const std::filesystem::path parent = std::filesystem::path(partial).parent_path();
  const std::filesystem::path base = parent.empty() ? std::filesystem::temp_directory_path() : parent;
  return base / (".gif_segments_" + uuid);
}

std::filesystem::path gif_segment_path(const std::filesystem::path& dir, std::size_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "seg_%03zu.gif", k);
  return dir / name;
}

std::vector<std::string> palettegen_args(const std::string& input, const std::string& palette) {
  return {"-i", input, "-vf", "palettegen=stats_mode=diff", "-y", palette};
}

std::vector<std::string> paletteuse_args(const std::string& input, const std::string& palette,
                                         const std::string& output) {
  return {"-i", input, "-i", palette, "-lavfi", std::string("[0:v][1:v]") + kPaletteUse, "-loop", "0", "-y", output};
}

std::vector<std::string> paletteuse_range_args(const std::string& input, const std::string& palette,
                                               const FrameRange& range, bool last, const std::string& segment) {
  std::string trim = "trim=start_frame=" + std::to_string(range.start);
  if (!last) trim += ":end_frame=" + std::to_string(range.end);
  return {"-i", input, "-i", palette, "-lavfi", "[0:v]" + trim + ",setpts=PTS-STARTPTS[v];[v][1:v]" + kPaletteUse,
          "-loop", "0", "-y", segment};
}

}  // namespace vantelor
