#include "audio/wav_reader.h"

#include "base/regular_file.h"

#include "base/os_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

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

Outcome<FmtChunk> parse_fmt(const std::string& bytes) {
  if (bytes.size() < 16) return ill_formed("fmt chunk too short");
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  FmtChunk f{le16(p), le16(p + 2), le32(p + 4), le16(p + 14)};
  if (f.format == kFormatExtensible) {
    if (bytes.size() < 26) return ill_formed("extensible fmt chunk too short");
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

float decode_value(const unsigned char* p, const FmtChunk& f) {
  if (f.format == kFormatFloat) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
  switch (f.bits) {
    case 8: return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<std::int32_t>(le32(p))) / 2147483648.0f;
  }
}

}  // namespace

const char* format_name(WavSampleFormat format) { return format == WavSampleFormat::Int ? "Int" : "Float"; }

Outcome<WavAudio> read_wav_file(const fs::path& path) {
  // One read of the whole file: a capture's microphone track runs to hundreds of MB.
  // Only a regular file is read, so a FIFO under the name cannot hold the caller.
  auto read = read_regular_file(path, SIZE_MAX);
  if (!read) return fail(read.error());
  const std::string& file = *read;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  const std::size_t size = file.size();
  if (size < 12) return fail("Failed to read enough bytes.");
  if (std::memcmp(bytes, "RIFF", 4) != 0) return ill_formed("no RIFF tag found");
  if (std::memcmp(bytes + 8, "WAVE", 4) != 0) return ill_formed("no WAVE tag found");

  std::optional<FmtChunk> fmt;
  std::size_t offset = 12;
  while (true) {
    if (offset + 8 > size) {
      if (!fmt) return ill_formed("missing fmt chunk");
      return ill_formed("missing data chunk");
    }
    const unsigned char* head = bytes + offset;
    const std::uint32_t chunk_size = le32(head + 4);
    const std::size_t body = offset + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (body + chunk_size > size) return fail("Failed to read enough bytes.");
      auto parsed = parse_fmt(file.substr(body, chunk_size));
      if (!parsed) return fail(parsed.error());
      fmt = *parsed;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (!fmt) return ill_formed("missing fmt chunk");
      std::size_t end = size;
      const std::size_t declared_end = body + chunk_size;
      if (declared_end <= size) {
        // A well-formed chunk after the declared end means the length is true;
        // otherwise the rest of the file is audio the header never counted.
        const std::size_t next = declared_end + (chunk_size & 1);
        const bool ends_file = next >= size;
        const bool chunk_follows = next + 8 <= size && is_chunk_id(bytes + next) &&
                                   next + 8 + le32(bytes + next + 4) <= size;
        if (ends_file || chunk_follows) end = declared_end;
      }
      WavAudio audio;
      audio.channels = fmt->channels;
      audio.sample_rate = fmt->sample_rate;
      audio.bits_per_sample = fmt->bits;
      audio.format = fmt->format == kFormatFloat ? WavSampleFormat::Float : WavSampleFormat::Int;
      const std::size_t width = fmt->bits / 8;
      audio.values.reserve((end - body) / width);
      for (std::size_t at = body; at + width <= end; at += width) audio.values.push_back(decode_value(bytes + at, *fmt));
      return audio;
    }
    offset = body + chunk_size + (chunk_size & 1);
  }
}

std::vector<float> downmix_to_mono(const std::vector<float>& interleaved, std::uint16_t channels) {
  if (channels <= 1) return interleaved;
  const float scale = 1.0f / static_cast<float>(channels);
  std::vector<float> mono;
  mono.reserve(interleaved.size() / channels + 1);
  for (std::size_t at = 0; at < interleaved.size(); at += channels) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < channels && at + c < interleaved.size(); ++c) sum += interleaved[at + c];
    mono.push_back(channels == 2 ? sum * 0.5f : sum * scale);
  }
  return mono;
}

}  // namespace vantelor
