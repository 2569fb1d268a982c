#include "export/audio_duration.h"
#include "ffmpeg/ffprobe.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "process/tool_process.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace vantelor {
namespace {

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<double> wav_header_duration(const std::filesystem::path& path) {
  std::error_code ec;
  const auto file_size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) return std::nullopt;
  std::uint32_t byte_rate = 0;
  bool pcm = false;
  std::uint64_t offset = 12;
  // Walk at most a few chunks: the header of our own files is 44 bytes.
  for (int i = 0; i < 16 && offset + 8 <= file_size; ++i) {
    std::array<unsigned char, 8> head{};
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    const std::uint32_t size = le32(head.data() + 4);
    if (std::memcmp(head.data(), "fmt ", 4) == 0) {
      std::array<unsigned char, 16> fmt{};
      if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) return std::nullopt;
      const std::uint16_t format = le16(fmt.data());
      const std::uint16_t bits = le16(fmt.data() + 14);
      byte_rate = le32(fmt.data() + 8);
      pcm = format == 1 && bits == 16;
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      if (!pcm || byte_rate == 0) return std::nullopt;
      const std::uint64_t present = file_size - (offset + 8);
      const std::uint64_t bytes = std::min<std::uint64_t>(size, present);
      return static_cast<double>(bytes) / byte_rate;
    }
    offset += 8 + size + (size & 1);
  }
  return std::nullopt;
}

Outcome<double> get_audio_duration(const std::filesystem::path& path) {
  std::optional<double> seconds = wav_header_duration(path);
  if (!seconds) seconds = probe_media_duration(path);
  if (!seconds) return fail("Could not read the duration of " + utf8_lossy(path.string()));
  LOG_INFO("[get_audio_duration] {} -> {} seconds", utf8_lossy(path.string()), *seconds);
  return *seconds;
}

}  // namespace vantelor
