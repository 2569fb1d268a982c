#include "export/gif/merge_segments.h"

#include "base/os_error.h"
#include "process/child_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace vantelor {
namespace {

constexpr unsigned char kExtensionIntroducer = 0x21;
constexpr unsigned char kGraphicControlLabel = 0xF9;
constexpr unsigned char kImageSeparator = 0x2C;
constexpr unsigned char kTrailer = 0x3B;
constexpr std::size_t kScreenHeaderBytes = 13;  // header and logical screen descriptor
constexpr std::size_t kWriteBufferBytes = 8192;

// A whole file, or the system's reason (errno) with the step that failed.
struct FileRead {
  std::string bytes;
  int open_error = 0;
  int read_error = 0;
};

FileRead read_whole(const std::filesystem::path& path) {
  FileRead result;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    result.open_error = errno;
    return result;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.read_error = errno;
      return result;
    }
    if (n == 0) return result;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// Writes through one fixed buffer; the first failure sticks and is reported by the
// call that met it.
class BufferedOutput {
 public:
  explicit BufferedOutput(UniqueFd fd) : fd_(std::move(fd)) { buffer_.reserve(kWriteBufferBytes); }

  Status write(std::string_view data) {
    while (!data.empty()) {
      const std::size_t room = kWriteBufferBytes - buffer_.size();
      const std::size_t take = std::min(room, data.size());
      buffer_.append(data.data(), take);
      data.remove_prefix(take);
      if (buffer_.size() == kWriteBufferBytes) {
        if (Status flushed = flush(); !flushed) return flushed;
      }
    }
    return done();
  }

  Status flush() {
    std::string_view pending = buffer_;
    while (!pending.empty()) {
      const ssize_t n = ::write(fd_.get(), pending.data(), pending.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(os_error_text(errno));
      pending.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();
    return done();
  }

  Status close() {
    if (::close(fd_.release()) != 0) return fail(os_error_text(errno));
    return done();
  }

 private:
  UniqueFd fd_;
  std::string buffer_;
};

}  // namespace

Outcome<std::size_t> gif_prefix_length(std::string_view gif) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(gif[i]); };
  if (gif.size() <= 12 || gif.substr(0, 4) != "GIF8") return fail("Not a GIF file");
  const unsigned char packed = byte(10);
  std::size_t p = kScreenHeaderBytes;
  if (packed & 0x80) p += 3 * (std::size_t{1} << ((packed & 0x07) + 1));
  const Failure unexpected = fail("Unexpected byte before GIF frame data");
  for (;;) {
    if (p >= gif.size()) return unexpected;
    if (byte(p) == kImageSeparator) return p;
    if (byte(p) != kExtensionIntroducer || p + 1 >= gif.size()) return unexpected;
    if (byte(p + 1) == kGraphicControlLabel) return p;
    p += 2;  // introducer and label, then the data sub-blocks
    for (;;) {
      if (p >= gif.size()) return fail("Truncated GIF extension");
      const std::size_t length = byte(p);
      p += length + 1;
      if (length == 0) break;
    }
  }
}

std::string map_gif_trailer_error(const std::string& error) { return "Failed to write GIF trailer: " + error; }

Status merge_gif_segments(const std::vector<std::filesystem::path>& segments, const std::filesystem::path& output) {
  if (segments.empty()) return fail("No GIF segments to merge");
  FileRead first = read_whole(segments.front());
  if (first.open_error) return fail("Failed to open GIF segment: " + os_error_text(first.open_error));
  if (first.read_error) return fail("Failed to read GIF segment: " + os_error_text(first.read_error));
  const auto prefix_length = gif_prefix_length(first.bytes);
  if (!prefix_length) return fail(prefix_length.error());
  const std::size_t p = *prefix_length;
  const std::string prefix = first.bytes.substr(0, p);

  UniqueFd fd(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) return fail("Failed to create merged GIF: " + os_error_text(errno));
  BufferedOutput out(std::move(fd));

  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string name = std::to_string(i);
    FileRead segment = i == 0 ? std::move(first) : read_whole(segments[i]);
    if (const int e = segment.open_error ? segment.open_error : segment.read_error) {
      return fail("Failed to read GIF segment " + name + ": " + os_error_text(e));
    }
    const std::string& bytes = segment.bytes;
    if (bytes.size() <= p + 1) return fail("GIF segment " + name + " contains no frames");
    if (bytes.compare(0, p, prefix) != 0) return fail("GIF segment " + name + " has a mismatched header/palette");
    // A segment cut short would otherwise lose its last real byte to the trailer's place.
    if (static_cast<unsigned char>(bytes.back()) != kTrailer) return fail("GIF segment " + name + " is truncated");
    const std::size_t from = i == 0 ? 0 : p;
    if (Status w = out.write(std::string_view(bytes).substr(from, bytes.size() - 1 - from)); !w) {
      return fail("Failed to write merged GIF: " + w.error());
    }
  }
  const char trailer = static_cast<char>(kTrailer);
  if (Status w = out.write(std::string_view(&trailer, 1)); !w) return fail(map_gif_trailer_error(w.error()));
  if (Status f = out.flush(); !f) return fail("Failed to flush merged GIF: " + f.error());
  if (Status c = out.close(); !c) return fail("Failed to flush merged GIF: " + c.error());
  return done();
}

}  // namespace vantelor
