#include "files/wallpaper_import.h"

#include "base/atomic_file.h"
#include "base/file_digest.h"
#include "base/os_error.h"
#include "session/capture_folder.h"
#include "base/regular_file.h"
#include "base/utf8.h"
#include "config/recording_id.h"
#include "files/image_codec.h"
#include "process/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

using Kind = ImportError::Kind;

ImportError error(Kind kind, std::string message) { return {kind, std::move(message)}; }
ImportError unsupported() { return {Kind::UnsupportedFormat, std::nullopt}; }

std::optional<std::string> accepted_extension(const fs::path& src) {
  const std::string ext = src.extension().string();
  if (ext.size() < 2 || utf8_lossy(ext) != ext) return std::nullopt;
  std::string lower;
  for (char c : ext.substr(1)) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  for (const char* ok : {"png", "jpg", "jpeg", "webp"}) {
    if (lower == ok) return lower;
  }
  return std::nullopt;
}

std::variant<std::string, ImportError> read_source(const fs::path& src) {
  struct stat st {};
  if (::stat(src.c_str(), &st) != 0) return error(Kind::FileNotReadable, os_error_text(errno));
  // The size from the metadata decides before a byte is read.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxWallpaperSourceBytes) return unsupported();
  auto fd = open_regular_file(src, O_RDONLY);
  if (!fd) return error(Kind::FileNotReadable, fd.error());
  std::string data;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd->get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error(Kind::FileNotReadable, os_error_text(errno));
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    // A file that grew since its metadata was read is held to the same limit.
    if (data.size() > kMaxWallpaperSourceBytes) return unsupported();
  }
  return data;
}

std::optional<ImportError> store(const fs::path& folder, const fs::path& target, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return error(Kind::WriteFailed, os_error_text(ec.value()));
  if (fs::exists(target, ec)) return std::nullopt;  // same name, same bytes
  auto tmp = TempFile::create_unique_beside(target);
  if (!tmp) return error(Kind::WriteFailed, tmp.error());
  if (auto s = tmp->write_all(bytes); !s) return error(Kind::WriteFailed, s.error());
  if (auto s = tmp->sync_and_close(); !s) return error(Kind::WriteFailed, s.error());
  if (std::rename(tmp->path().c_str(), target.c_str()) != 0) return error(Kind::WriteFailed, os_error_text(errno));
  tmp->keep();
  return std::nullopt;
}

WallpaperImport import_checked(const fs::path& capture_folder, std::string_view src_path) {
  const fs::path src(src_path);
  const auto ext = accepted_extension(src);
  if (!ext) return unsupported();
  auto read = read_source(src);
  if (auto* e = std::get_if<ImportError>(&read)) return *e;
  const std::string& source = std::get<std::string>(read);
  const auto kind = sniff_image_kind(source);
  if (!kind) return unsupported();

  auto image = decode_image(source, *kind, kMaxWallpaperDecodeBytes);
  if (!image) return error(Kind::DecodeError, image.error());

  ImportedWallpaper result{{}, image->width, image->height, false};
  std::string scaled;
  std::string stored_ext;
  std::string_view stored = source;
  if (const auto size = wallpaper_downscale(image->width, image->height)) {
    const Image small = resize_triangle(*image, size->width, size->height);
    auto encoded = *kind == ImageKind::Jpeg ? encode_jpeg(small, 75) : encode_png(small);
    if (!encoded) return error(Kind::DecodeError, encoded.error());
    scaled = std::move(*encoded);
    stored = scaled;
    stored_ext = *kind == ImageKind::Jpeg ? "jpg" : "png";
    result = {{}, small.width, small.height, true};
  } else if (*kind == ImageKind::Jpeg || *ext == "jpeg") {
    stored_ext = "jpg";
  } else {
    stored_ext = *kind == ImageKind::Png ? "png" : "webp";
  }

  Sha256 digest;
  digest.update(stored.data(), stored.size());
  const std::string name = "custom-" + digest.hex().substr(0, 12) + "." + stored_ext;
  const fs::path folder = capture_folder / "backgrounds";
  if (auto failed = store(folder, folder / name, stored)) return *failed;
  result.relative_path = "backgrounds/" + name;
  return result;
}

}  // namespace

const char* import_error_kind_name(Kind kind) {
  switch (kind) {
    case Kind::FileNotReadable: return "FileNotReadable";
    case Kind::UnsupportedFormat: return "UnsupportedFormat";
    case Kind::DecodeError: return "DecodeError";
    case Kind::WriteFailed: return "WriteFailed";
  }
  return "WriteFailed";
}

std::optional<WallpaperSize> wallpaper_downscale(std::uint32_t width, std::uint32_t height) {
  const std::uint32_t longer = std::max(width, height);
  if (longer <= kMaxWallpaperSide) return std::nullopt;
  const float s = static_cast<float>(kMaxWallpaperSide) / static_cast<float>(longer);
  const double box_w = std::round(static_cast<float>(width) * s);
  const double box_h = std::round(static_cast<float>(height) * s);
  const double ratio = std::min(box_w / width, box_h / height);
  const auto side = [ratio](std::uint32_t v) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::round(v * ratio)));
  };
  return WallpaperSize{side(width), side(height)};
}

WallpaperImport import_custom_wallpaper(const fs::path& recordings_root, std::string_view recording_id,
                                        std::string_view src_path) {
  // A page's id must not steer the "backgrounds" folder out of the recordings root,
  // nor bring back a capture that was deleted.
  if (auto valid = validate_recording_id(recording_id); !valid) return error(Kind::WriteFailed, valid.error());
  // The folder is held from its check on, and "backgrounds" made through it: a link
  // swapped in for the capture folder later takes nothing out of the root.
  auto held = CaptureFolder::open(recordings_root, recording_id);
  if (!held) return error(Kind::WriteFailed, held.error());
  const fs::path capture_folder = held->path();
  try {
    return import_checked(capture_folder, src_path);
  } catch (const std::exception& e) {
    return error(Kind::WriteFailed, std::string("task join error: ") + e.what());
  }
}

}  // namespace vantelor
