#include "audio/wav_writer.h"

#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <utility>

namespace vantelor {
namespace {

constexpr std::size_t kBufferBytes = 8192;

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

bool write_all(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t& written, std::string& error) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = os_error_text(errno);
      return false;
    }
    p += w;
    n -= std::size_t(w);
    written += std::uint64_t(w);
  }
  return true;
}

}  // namespace


std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::uint32_t rate, std::uint16_t channels,
                                                     std::uint64_t data_bytes) {
  const std::uint64_t data = std::min(data_bytes, kWavMaxDataBytes);
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  put32(&h[4], std::uint32_t(data + 36));
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);
  put16(&h[20], 1);
  put16(&h[22], channels);
  put32(&h[24], rate);
  put32(&h[28], rate * channels * 2u);
  put16(&h[32], std::uint16_t(channels * 2));
  put16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], std::uint32_t(data));
  return h;
}

Outcome<bool> repair_wav_header(const std::filesystem::path& path) {
  auto fd = open_regular_file(path, O_RDWR);
  if (!fd) return fail(fd.error());
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  if (::pread(fd->get(), h.data(), h.size(), 0) != static_cast<ssize_t>(h.size())) {
    return fail("not a WAV file of this system");
  }
  auto get16 = [&](std::size_t at) { return std::uint16_t(h[at] | (h[at + 1] << 8)); };
  auto get32 = [&](std::size_t at) {
    return std::uint32_t(h[at]) | (std::uint32_t(h[at + 1]) << 8) | (std::uint32_t(h[at + 2]) << 16) |
           (std::uint32_t(h[at + 3]) << 24);
  };
  const std::uint16_t channels = get16(22);
  const std::uint32_t rate = get32(24);
  if (std::memcmp(&h[0], "RIFF", 4) != 0 || std::memcmp(&h[8], "WAVE", 4) != 0 ||
      std::memcmp(&h[12], "fmt ", 4) != 0 || get32(16) != 16 || get16(20) != 1 || get16(34) != 16 ||
      std::memcmp(&h[36], "data", 4) != 0 || channels == 0 || rate == 0) {
    return fail("not a WAV file of this system");
  }
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return fail(os_error_text(errno));
  const std::uint64_t frame = std::uint64_t(channels) * 2;
  const std::uint64_t held = static_cast<std::uint64_t>(st.st_size) - kWavHeaderBytes;
  const std::uint64_t data = std::min(held, kWavMaxDataBytes) / frame * frame;
  const auto repaired = wav_header(rate, channels, data);
  if (repaired == h) return false;
  if (::pwrite(fd->get(), repaired.data(), repaired.size(), 0) != static_cast<ssize_t>(repaired.size())) {
    return fail("Failed to write WAV header: " + os_error_text(errno));
  }
  if (::fsync(fd->get()) != 0) return fail("Failed to write WAV header: " + os_error_text(errno));
  return true;
}

Outcome<WavWriter> WavWriter::create(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(os_error_text(errno));
  WavWriter w(fd, rate, channels);
  const auto h = wav_header(rate, channels, 0);
  w.buffer_.assign(h.begin(), h.end());
  return w;
}

WavWriter::WavWriter(int fd, std::uint32_t rate, std::uint16_t channels) : fd_(fd), rate_(rate), channels_(channels) {
  buffer_.reserve(kBufferBytes);
}

WavWriter::WavWriter(WavWriter&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      rate_(o.rate_),
      channels_(o.channels_),
      buffer_(std::move(o.buffer_)),
      file_bytes_(o.file_bytes_),
      header_bytes_(o.header_bytes_),
      accepted_bytes_(o.accepted_bytes_),
      at_limit_(o.at_limit_),
      last_error_(std::move(o.last_error_)) {}

WavWriter::~WavWriter() {
  if (fd_ >= 0) finish();
}

std::uint64_t WavWriter::data_bytes() const { return accepted_bytes_; }

void WavWriter::pretend_written_for_tests(std::uint64_t bytes) {
  flush_buffer();
  file_bytes_ = kWavHeaderBytes + bytes;
  accepted_bytes_ = bytes;
}

bool WavWriter::flush_buffer() {
  if (buffer_.empty() || fd_ < 0) return true;
  const bool ok = write_all(fd_, buffer_.data(), buffer_.size(), file_bytes_, last_error_);
  if (!ok) {
    // What did not reach the file is not counted; the header will say what did.
    accepted_bytes_ = file_bytes_ > kWavHeaderBytes ? file_bytes_ - kWavHeaderBytes : 0;
  }
  buffer_.clear();
  return ok;
}

WavAppend WavWriter::append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return WavAppend::Failed;
  if (at_limit_) return WavAppend::LimitReached;
  std::size_t n = bytes.size();
  const std::uint64_t room = kWavMaxDataBytes - accepted_bytes_;
  bool limit = false;
  if (n > room) {
    const std::size_t frame = std::size_t(channels_) * 2;
    n = std::size_t(room / frame * frame);
    limit = true;
  }
  std::size_t i = 0;
  while (i < n) {
    const std::size_t take = std::min(n - i, kBufferBytes - buffer_.size());
    buffer_.insert(buffer_.end(), bytes.begin() + i, bytes.begin() + i + take);
    accepted_bytes_ += take;
    i += take;
    if (buffer_.size() >= kBufferBytes && !flush_buffer()) return WavAppend::Failed;
  }
  // A process killed mid-capture never reaches finish(): the header keeps up
  // with the file about once a second of sound, so at most that much is uncounted.
  const std::uint64_t second = std::uint64_t(rate_) * channels_ * 2;
  if (file_bytes_ >= header_bytes_ + second + kWavHeaderBytes) write_header(nullptr);
  if (limit) {
    at_limit_ = true;
    return WavAppend::LimitReached;
  }
  return WavAppend::Ok;
}

void WavWriter::write_header(std::optional<std::string>* error) {
  const std::uint64_t data = file_bytes_ > kWavHeaderBytes ? file_bytes_ - kWavHeaderBytes : 0;
  const auto h = wav_header(rate_, channels_, data);
  std::size_t done = 0;
  while (done < h.size()) {
    const ssize_t w = ::pwrite(fd_, h.data() + done, h.size() - done, off_t(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      if (error && !*error) *error = "Failed to write WAV header: " + os_error_text(errno);
      return;
    }
    done += std::size_t(w);
  }
  header_bytes_ = data;
}

Status WavWriter::finish() {
  if (fd_ < 0) return done();
  std::optional<std::string> error;
  if (!flush_buffer()) error = "Failed to flush: " + last_error_;
  write_header(&error);
  if (::close(fd_) != 0 && !error) error = "Failed to close WAV file: " + os_error_text(errno);
  fd_ = -1;
  if (error) return fail(std::move(*error));
  return done();
}

}  // namespace vantelor
