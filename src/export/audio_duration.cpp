#include "export/audio_duration.h"
#include "ffmpeg/ffprobe.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "ffmpeg/ffmpeg_job.h"
#include "ffmpeg/ffmpeg_path.h"
#include "process/tool_process.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>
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

double read_decimal_or_zero(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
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

std::optional<double> duration_in_ffmpeg_output(std::string_view output) {
  std::size_t begin = 0;
  while (begin < output.size()) {
    std::size_t end = output.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = output.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t at = line.find("Duration:");
    if (at == std::string_view::npos) continue;
    std::string_view field = line.substr(at + 9);
    field = trimmed(field.substr(0, field.find(',')));
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
      const std::size_t colon = field.find(':', from);
      parts.push_back(field.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
      if (colon == std::string_view::npos) break;
      from = colon + 1;
    }
    if (parts.size() != 3) continue;
    return read_decimal_or_zero(parts[0]) * 3600 + read_decimal_or_zero(parts[1]) * 60 + read_decimal_or_zero(parts[2]);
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
  LOG_INFO("[get_audio_duration] {} -> {} seconds", name, *seconds);
  return *seconds;
}

}  // namespace vantelor
