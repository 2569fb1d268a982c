#include "captions/model_file_check.h"

#include <ggml.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace vantelor {
namespace {

constexpr std::uint32_t kModelMagic = GGML_FILE_MAGIC;
constexpr std::int32_t kQuantVersionFactor = GGML_QNT_VERSION_FACTOR;

// Reads the file front to back, always knowing how much is left.
class HeaderReader {
 public:
  explicit HeaderReader(const std::filesystem::path& path) : in_(path, std::ios::binary) {
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    ok_ = in_.good() && !ec;
  }
  std::uint64_t left() const { return size_ - at_; }
  bool ok() const { return ok_; }

  std::optional<std::int32_t> i32() {
    if (!ok_ || left() < 4) return std::nullopt;
    unsigned char b[4];
    if (!in_.read(reinterpret_cast<char*>(b), 4)) return fail();
    at_ += 4;
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                                     std::uint32_t{b[3]} << 24);
  }
  // An int in [low, high], or none.
  std::optional<std::int32_t> i32_in(std::int32_t low, std::int32_t high) {
    auto v = i32();
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
  }
  std::optional<std::string> text(std::uint64_t length) {
    if (!ok_ || length > left()) return std::nullopt;
    std::string out(length, '\0');
    if (!in_.read(out.data(), static_cast<std::streamsize>(length))) return fail();
    at_ += length;
    return out;
  }
  bool skip(std::uint64_t length) {
    if (!ok_ || length > left()) return false;
    in_.seekg(static_cast<std::streamoff>(length), std::ios::cur);
    at_ += length;
    return static_cast<bool>(in_);
  }

 private:
  std::nullopt_t fail() {
    ok_ = false;
    return std::nullopt;
  }
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::uint64_t at_ = 0;
  bool ok_ = false;
};

bool has_magic(HeaderReader& r) {
  auto magic = r.i32();
  return magic && static_cast<std::uint32_t>(*magic) == kModelMagic;
}

// The weight types the engine maps a file's ftype to; any other value asserts.
bool known_file_type(std::int32_t ftype) {
  const std::int32_t base = ftype % kQuantVersionFactor;
  return ftype >= 0 && (base <= 3 || (base >= 7 && base <= 27));
}

// The tensors to the end of the file: rank 1-4, a short name, a type the library
// has, a shape whose element count fits the engine's 32-bit count and whose data
// lies inside the file. At least one: a file that stops after its header loads as
// an empty model that throws when it runs.
bool tensors_fit(HeaderReader& r) {
  int count = 0;
  while (r.left() > 0) {
    const auto dims = r.i32_in(1, 4);
    const auto name_length = r.i32_in(1, 4096);
    const auto type = r.i32_in(0, GGML_TYPE_COUNT - 1);
    if (!dims || !name_length || !type) return false;
    const auto ggml = static_cast<ggml_type>(*type);
    const std::int64_t block = ggml_blck_size(ggml);
    if (block <= 0) return false;  // a type the library no longer has
    std::int64_t elements = 1;
    std::int64_t first = 0;
    for (int i = 0; i < *dims; ++i) {
      const auto extent = r.i32_in(1, INT32_MAX);
      if (!extent) return false;
      if (i == 0) first = *extent;
      elements *= *extent;
      if (elements > INT32_MAX) return false;
    }
    if (first % block != 0) return false;
    if (!r.skip(static_cast<std::uint64_t>(*name_length))) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(elements / block) * ggml_type_size(ggml);
    if (!r.skip(bytes)) return false;
    ++count;
  }
  return count > 0;
}

}  // namespace

bool is_readable_speech_model(const std::filesystem::path& path) {
  HeaderReader r(path);
  if (!r.ok() || !has_magic(r)) return false;
  const auto vocab = r.i32_in(1, 1 << 20);
  const auto audio_ctx = r.i32_in(1, 1 << 16);
  const auto audio_state = r.i32_in(1, 1 << 14);
  const auto audio_head = r.i32_in(1, 1 << 10);
  const auto audio_layer = r.i32_in(1, 1 << 10);
  const auto text_ctx = r.i32_in(1, 1 << 16);
  const auto text_state = r.i32_in(1, 1 << 14);
  const auto text_head = r.i32_in(1, 1 << 10);
  const auto text_layer = r.i32_in(1, 1 << 10);
  const auto mels = r.i32_in(1, 1 << 10);
  const auto ftype = r.i32();
  if (!vocab || !audio_ctx || !audio_state || !audio_head || !audio_layer || !text_ctx || !text_state || !text_head ||
      !text_layer || !mels || !ftype) {
    return false;
  }
  // The attention splits each state across its heads, and the decoder reads the
  // encoder's state as its own.
  if (*text_state != *audio_state || *audio_state % *audio_head != 0 || *text_state % *text_head != 0) return false;
  if (!known_file_type(*ftype)) return false;
  // Mel filters: a count of floats the file holds.
  const auto filter_mels = r.i32_in(0, 1 << 12);
  const auto filter_fft = r.i32_in(0, 1 << 12);
  if (!filter_mels || !filter_fft) return false;
  if (!r.skip(std::uint64_t{4} * static_cast<std::uint64_t>(*filter_mels) * static_cast<std::uint64_t>(*filter_fft))) {
    return false;
  }
  const auto words = r.i32_in(0, 1 << 20);
  if (!words) return false;
  for (std::int32_t i = 0; i < *words; ++i) {
    const auto length = r.i32_in(0, 1 << 16);
    if (!length || !r.skip(static_cast<std::uint64_t>(*length))) return false;
  }
  return tensors_fit(r);
}

bool is_readable_vad_model(const std::filesystem::path& path) {
  HeaderReader r(path);
  if (!r.ok() || !has_magic(r)) return false;
  // Only the one kind of model the loader builds; any other ggml file (a speech
  // model, say) makes it index and size tensors from values that are not there.
  const auto type_length = r.i32_in(1, 64);
  if (!type_length) return false;
  const auto type = r.text(static_cast<std::uint64_t>(*type_length));
  if (!type || *type != "silero-16k") return false;
  for (int version_part = 0; version_part < 3; ++version_part) {
    if (!r.i32()) return false;
  }
  if (!r.i32_in(1, 1 << 16) || !r.i32_in(0, 1 << 16)) return false;  // window and context
  // The loader builds four encoder layers and reads the first four entries.
  const auto layers = r.i32_in(4, 64);
  if (!layers) return false;
  for (std::int32_t i = 0; i < *layers; ++i) {
    if (!r.i32_in(1, 1 << 12) || !r.i32_in(1, 1 << 12) || !r.i32_in(1, 1 << 12)) return false;
  }
  for (int size = 0; size < 4; ++size) {  // LSTM input and hidden, final convolution in and out
    if (!r.i32_in(1, 1 << 12)) return false;
  }
  return tensors_fit(r);
}

}  // namespace vantelor
