#include "audio/wav_reader.h"

#include "base/os_error.h"
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// What one read takes from the file: a multiple of every value width (1 to 4).
constexpr std::size_t kReadBytes = 12 * 65536;

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Failure ill_formed(const std::string& reason) { return fail("Ill-formed WAVE file: " + reason); }

bool is_chunk_id(const unsigned char* p) {
  for (int i = 0; i < 4; ++i) {
    if (p[i] < 0x20 || p[i] > 0x7E) return false;
  }
  return true;
}

struct FmtChunk {
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
};

// size: the chunk's whole length; bytes: at least its first 26 bytes, when it has them.
Outcome<FmtChunk> parse_fmt(const unsigned char* p, std::size_t size) {
  if (size < 16) return ill_formed("fmt chunk too short");
  FmtChunk f{le16(p), le16(p + 2), le32(p + 4), le16(p + 14)};
  if (f.format == kFormatExtensible) {
    if (size < 26) return ill_formed("extensible fmt chunk too short");
    f.format = le16(p + 24);  // the sub-format GUID starts with the plain format code
  }
  if (f.channels == 0) return ill_formed("file contains zero channels");
  // Without a rate there is no time axis: every length derived from it is infinite.
  if (f.sample_rate == 0) return ill_formed("sample rate is zero");
  if (f.format == kFormatFloat) {
    if (f.bits != 32) return ill_formed("bits per sample is not 32");
  } else if (f.format == kFormatPcm) {
    if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) {
      return fail("The wave format of the file is not supported.");
    }
  } else {
    return fail("The wave format of the file is not supported.");
  }
  return f;
}

// Up to n bytes at offset; fewer only where the file ends.
Outcome<std::size_t> read_at(int fd, std::uint64_t offset, unsigned char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return fail(os_error_text(errno));
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// Each format's own loop: an hour of stereo is 350 million values.
void decode_values(const unsigned char* p, std::size_t count, std::uint16_t format, std::uint16_t bits,
                   std::vector<float>& out) {
  const std::size_t at = out.size();
  out.resize(at + count);
  float* o = out.data() + at;
  if (format == kFormatFloat) {
    std::memcpy(o, p, count * 4);  // little-endian IEEE floats, as the host keeps them
    return;
  }
  switch (bits) {
    case 8:
      for (std::size_t i = 0; i < count; ++i) o[i] = static_cast<float>(static_cast<int>(p[i]) - 128) / 128.0f;
      break;
    case 16:
      for (std::size_t i = 0; i < count; ++i) o[i] = static_cast<float>(static_cast<std::int16_t>(le16(p + 2 * i))) / 32768.0f;
      break;
    case 24:
      for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* v = p + 3 * i;
        std::int32_t x = static_cast<std::int32_t>(v[0] | (v[1] << 8) | (v[2] << 16));
        if (x & 0x800000) x -= 0x1000000;
        o[i] = static_cast<float>(x) / 8388608.0f;
      }
      break;
    default:
      for (std::size_t i = 0; i < count; ++i) {
        o[i] = static_cast<float>(static_cast<std::int32_t>(le32(p + 4 * i))) / 2147483648.0f;
      }
      break;
  }
}

}  // namespace

const char* format_name(WavSampleFormat format) { return format == WavSampleFormat::Int ? "Int" : "Float"; }

Outcome<WavFileReader> WavFileReader::open(const fs::path& path) {
  // Only a regular file is read, so a FIFO under the name cannot hold the caller.
  auto fd = open_regular_file(path, O_RDONLY);
  if (!fd) return fail(fd.error());
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0) return fail(os_error_text(errno));
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  unsigned char head[40];
  auto got = read_at(fd->get(), 0, head, 12);
  if (!got) return fail(got.error());
  if (*got < 12) return fail("Failed to read enough bytes.");
  if (std::memcmp(head, "RIFF", 4) != 0) return ill_formed("no RIFF tag found");
  if (std::memcmp(head + 8, "WAVE", 4) != 0) return ill_formed("no WAVE tag found");

  std::optional<FmtChunk> fmt;
  std::uint64_t offset = 12;
  while (true) {
    if (offset + 8 > size) {
      if (!fmt) return ill_formed("missing fmt chunk");
      return ill_formed("missing data chunk");
    }
    if (auto r = read_at(fd->get(), offset, head, 8); !r || *r < 8) {
      return fail(r ? std::string("Failed to read enough bytes.") : r.error());
    }
    const std::uint32_t chunk_size = le32(head + 4);
    const std::uint64_t body = offset + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (body + chunk_size > size) return fail("Failed to read enough bytes.");
      // Only the first 26 bytes are looked at, however long the chunk says it is.
      const std::size_t wanted = std::min<std::size_t>(chunk_size, sizeof head);
      auto r = read_at(fd->get(), body, head, wanted);
      if (!r) return fail(r.error());
      if (*r < wanted) return fail("Failed to read enough bytes.");
      auto parsed = parse_fmt(head, chunk_size);
      if (!parsed) return fail(parsed.error());
      fmt = *parsed;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!fmt) return ill_formed("missing fmt chunk");
      std::uint64_t end = size;
      const std::uint64_t declared_end = body + chunk_size;
      if (declared_end <= size) {
        // A well-formed chunk after the declared end means the length is true;
        // otherwise the rest of the file is audio the header never counted.
        const std::uint64_t next = declared_end + (chunk_size & 1);
        const bool ends_file = next >= size;
        bool chunk_follows = false;
        if (!ends_file && next + 8 <= size) {
          auto r = read_at(fd->get(), next, head, 8);
          if (!r) return fail(r.error());
          chunk_follows = *r == 8 && is_chunk_id(head) && next + 8 + le32(head + 4) <= size;
        }
        if (ends_file || chunk_follows) end = declared_end;
      }
      WavFileReader reader;
      reader.fd_ = std::move(*fd);
      reader.format_ = {fmt->channels, fmt->sample_rate, fmt->bits,
                        fmt->format == kFormatFloat ? WavSampleFormat::Float : WavSampleFormat::Int};
      reader.format_code_ = fmt->format;
      reader.width_ = fmt->bits / 8;
      reader.data_begin_ = body;
      reader.data_end_ = body + (end - body) / reader.width_ * reader.width_;
      reader.next_ = body;
      return reader;
    }
    offset = body + chunk_size + (chunk_size & 1);
  }
}

Status WavFileReader::read(std::vector<float>& out, std::size_t max) {
  if (!buffer_) buffer_ = std::make_unique<unsigned char[]>(kReadBytes);
  std::size_t left = static_cast<std::size_t>(std::min<std::uint64_t>((data_end_ - next_) / width_, max));
  while (left > 0) {
    const std::size_t values = std::min(left, kReadBytes / width_);
    auto got = read_at(fd_.get(), next_, buffer_.get(), values * width_);
    if (!got) return fail(got.error());
    const std::size_t whole = *got / width_;
    decode_values(buffer_.get(), whole, format_code_, format_.bits_per_sample, out);
    next_ += whole * width_;
    left -= whole;
    if (whole < values) {  // the file ended early: what is there is all there is
      data_end_ = next_;
      break;
    }
  }
  return done();
}

void MonoMixer::add(const float* values, std::size_t count, std::vector<float>& mono) {
  if (channels_ <= 1) {
    mono.insert(mono.end(), values, values + count);
    return;
  }
  const float scale = 1.0f / static_cast<float>(channels_);
  std::size_t i = 0;
  // A frame the last piece left unfinished.
  while (pending_ > 0 && i < count) {
    pending_sum_ += values[i++];
    if (++pending_ == channels_) {
      mono.push_back(channels_ == 2 ? pending_sum_ * 0.5f : pending_sum_ * scale);
      pending_ = 0;
      pending_sum_ = 0;
    }
  }
  for (; i + channels_ <= count; i += channels_) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < channels_; ++c) sum += values[i + c];
    mono.push_back(channels_ == 2 ? sum * 0.5f : sum * scale);
  }
  for (; i < count; ++i) {
    pending_sum_ += values[i];
    ++pending_;
  }
}

void MonoMixer::finish(std::vector<float>& mono) {
  if (pending_ == 0) return;
  const float scale = 1.0f / static_cast<float>(channels_);
  mono.push_back(channels_ == 2 ? pending_sum_ * 0.5f : pending_sum_ * scale);
  pending_ = 0;
  pending_sum_ = 0;
}

}  // namespace vantelor
