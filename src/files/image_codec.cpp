#include "files/image_codec.h"

#include <png.h>
#include <webp/decode.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace vantelor {
namespace {

const std::uint8_t* as_bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

Failure over_budget(std::uint64_t needed, std::uint64_t max_bytes) {
  return fail("Memory limit exceeded: the picture needs " + std::to_string(needed) + " bytes, at most " +
              std::to_string(max_bytes) + " are allowed");
}

Outcome<Image> decode_png(std::string_view bytes, std::uint64_t max_bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    std::string message = png.message;
    png_image_free(&png);
    return fail(message);
  }
  Image image;
  image.width = png.width;
  image.height = png.height;
  image.channels = (png.format & PNG_FORMAT_FLAG_ALPHA) ? 4 : 3;
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const std::uint64_t needed = std::uint64_t{png.width} * png.height * image.channels;
  if (needed > max_bytes) {
    png_image_free(&png);
    return over_budget(needed, max_bytes);
  }
  image.pixels.resize(needed);
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return fail(message);
  }
  return image;
}

// libjpeg reports errors by a jump out of the library; the code between the jump's
// target and the jump holds nothing that needs a destructor.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpeg_error_exit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

// 0 on success, 1 on a decoder error (text in error.message), 2 over the budget.
int decode_jpeg_into(std::string_view bytes, std::uint64_t max_bytes, Image* image, JpegError& error,
                     std::uint64_t* needed) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpeg_error_exit;
  error.mgr.emit_message = jpeg_quiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return 1;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, as_bytes(bytes), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
  const int channels = info.out_color_space == JCS_GRAYSCALE ? 1 : 3;
  *needed = std::uint64_t{info.image_width} * info.image_height * channels;
  if (*needed > max_bytes) {
    jpeg_destroy_decompress(&info);
    return 2;
  }
  image->width = info.image_width;
  image->height = info.image_height;
  image->channels = channels;
  image->pixels.resize(*needed);
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t{info.output_width} * channels;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->pixels.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return 0;
}

Outcome<Image> decode_jpeg(std::string_view bytes, std::uint64_t max_bytes) {
  Image image;
  JpegError error{};
  std::uint64_t needed = 0;
  switch (decode_jpeg_into(bytes, max_bytes, &image, error, &needed)) {
    case 0:
      return image;
    case 2:
      return over_budget(needed, max_bytes);
    default:
      return fail(error.message);
  }
}

std::string webp_status_text(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "invalid WebP bitstream";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported WebP feature";
    case VP8_STATUS_SUSPENDED: return "WebP decoding suspended";
    case VP8_STATUS_USER_ABORT: return "WebP decoding aborted";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough WebP data";
    default: return "WebP decoding failed";
  }
}

Outcome<Image> decode_webp(std::string_view bytes, std::uint64_t max_bytes) {
  WebPBitstreamFeatures features{};
  if (const auto status = WebPGetFeatures(as_bytes(bytes), bytes.size(), &features); status != VP8_STATUS_OK) {
    return fail(webp_status_text(status));
  }
  if (features.has_animation) return fail("animated WebP pictures are not supported");
  Image image;
  image.width = static_cast<std::uint32_t>(features.width);
  image.height = static_cast<std::uint32_t>(features.height);
  image.channels = features.has_alpha ? 4 : 3;
  const std::uint64_t needed = std::uint64_t{image.width} * image.height * image.channels;
  if (needed > max_bytes) return over_budget(needed, max_bytes);
  image.pixels.resize(needed);
  const int stride = static_cast<int>(image.width) * image.channels;
  const auto* ok = image.channels == 4
                       ? WebPDecodeRGBAInto(as_bytes(bytes), bytes.size(), image.pixels.data(), needed, stride)
                       : WebPDecodeRGBInto(as_bytes(bytes), bytes.size(), image.pixels.data(), needed, stride);
  if (!ok) return fail("invalid WebP bitstream");
  return image;
}

int encode_jpeg_into(const Image& image, int quality, unsigned char** out, unsigned long* size, JpegError& error) {
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpeg_error_exit;
  error.mgr.emit_message = jpeg_quiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return 1;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = image.channels;
  info.in_color_space = image.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = std::size_t{image.width} * image.channels;
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPROW>(image.pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

}  // namespace

std::optional<ImageKind> sniff_image_kind(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ImageKind::Png;
  if (b.size() < 3) return std::nullopt;
  if (b.substr(0, 3) == "\xFF\xD8\xFF") return ImageKind::Jpeg;
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return ImageKind::WebP;
  return std::nullopt;
}

Outcome<Image> decode_image(std::string_view bytes, ImageKind kind, std::uint64_t max_bytes) {
  switch (kind) {
    case ImageKind::Png: return decode_png(bytes, max_bytes);
    case ImageKind::Jpeg: return decode_jpeg(bytes, max_bytes);
    case ImageKind::WebP: return decode_webp(bytes, max_bytes);
  }
  return fail("unknown picture kind");
}

Outcome<std::string> encode_png(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : image.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return fail(message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    std::string message = png.message;
    png_image_free(&png);
    return fail(message);
  }
  out.resize(size);
  return out;
}

Outcome<std::string> encode_jpeg(const Image& image, int quality) {
  if (image.channels == 4) {
    // JPEG keeps no alpha: drop it.
    Image rgb{image.width, image.height, 3, {}};
    rgb.pixels.reserve(std::size_t{image.width} * image.height * 3);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
      rgb.pixels.insert(rgb.pixels.end(), image.pixels.begin() + i, image.pixels.begin() + i + 3);
    }
    return encode_jpeg(rgb, quality);
  }
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  JpegError error{};
  const int result = encode_jpeg_into(image, quality, &buffer, &size, error);
  std::string out;
  if (result == 0) out.assign(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  if (result != 0) return fail(error.message);
  return out;
}

}  // namespace vantelor
