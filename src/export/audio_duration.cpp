#include "export/audio_duration.h"
#include "ffmpeg/ffprobe.h"

#include "base/utf8.h"
#include "export/export_log.h"
#include "ffmpeg/duration_line.h"
#include "ffmpeg/ffmpeg_job.h"
#include "ffmpeg/ffmpeg_path.h"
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

// Another chunk starts at `at` (four printable characters and a size): a data chunk
// shorter than the file is then followed by metadata, not by samples.
bool chunk_at(std::ifstream& in, std::uint64_t at, std::uint64_t file_size) {
  if (at + 8 > file_size) return false;
  std::array<unsigned char, 4> id{};
  in.clear();
  in.seekg(static_cast<std::streamoff>(at));
  if (!in.read(reinterpret_cast<char*>(id.data()), id.size())) return false;
  for (unsigned char c : id) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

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
      std::uint64_t bytes = size;
      if (size > present) {
        bytes = present;  // cut short
      } else if (size < present && !chunk_at(in, offset + 8 + size + (size & 1), file_size)) {
        bytes = present;  // a capture that died before it wrote the final size
      }
      return static_cast<double>(bytes) / byte_rate;
    }
    offset += 8 + size + (size & 1);
  }
  return std::nullopt;
}

Outcome<double> get_audio_duration(const std::filesystem::path& path) {
  const std::string name = utf8_lossy(path.string());
  std::optional<double> seconds = wav_header_duration(path);
  if (!seconds) {
    // Not one of our WAVs: FFmpeg reads it through and reports the length it found.
    const ToolResult run = run_tool(find_ffmpeg_path().string(), {"-i", ffmpeg_file_arg(name), "-f", "null", "-"},
                                    std::chrono::minutes(10));
    if (!run.started) return fail("Failed to run ffmpeg: " + run.start_error);
    seconds = duration_in_ffmpeg_output(utf8_lossy(run.err));
    if (!seconds) return fail("Could not parse duration from ffmpeg output");
  }
  EXPORT_LOG_INFO("[get_audio_duration] {} -> {} seconds", name, *seconds);
  return *seconds;
}

}  // namespace vantelor
