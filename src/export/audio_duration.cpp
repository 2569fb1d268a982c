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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

// What the header of a 16-bit PCM WAV says: its format, and the sample bytes there are.
struct WavFacts {
  std::uint32_t byte_rate = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  std::uint64_t data_bytes = 0;
};

std::optional<WavFacts> read_wav_facts(const std::filesystem::path& path) {
  std::error_code ec;
  const auto file_size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 12> riff{};
  if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size())) return std::nullopt;
  if (std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) return std::nullopt;
  WavFacts facts;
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
      facts.channels = le16(fmt.data() + 2);
      facts.sample_rate = le32(fmt.data() + 4);
      facts.byte_rate = le32(fmt.data() + 8);
      pcm = format == 1 && bits == 16;
    } else if (std::memcmp(head.data(), "data", 4) == 0) {
      if (!pcm || facts.byte_rate == 0) return std::nullopt;
      const std::uint64_t present = file_size - (offset + 8);
      facts.data_bytes = size;
      if (size > present) {
        facts.data_bytes = present;  // cut short
      } else if (size < present && !chunk_at(in, offset + 8 + size + (size & 1), file_size)) {
        facts.data_bytes = present;  // a capture that died before it wrote the final size
      }
      return facts;
    }
    offset += 8 + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> wav_header_duration(const std::filesystem::path& path) {
  const auto facts = read_wav_facts(path);
  if (!facts) return std::nullopt;
  return static_cast<double>(facts->data_bytes) / facts->byte_rate;
}

std::optional<TrackFormat> wav_header_format(const std::filesystem::path& path) {
  const auto facts = read_wav_facts(path);
  if (!facts || facts->sample_rate == 0 || facts->channels == 0) return std::nullopt;
  return TrackFormat{static_cast<int>(facts->sample_rate), facts->channels};
}

std::optional<TrackFormat> probe_audio_format(const std::filesystem::path& path) {
  if (auto wav = wav_header_format(path)) return wav;
  // Not one of our WAVs: ffprobe reads the first audio stream's format.
  const auto ffprobe = find_ffprobe_path();
  if (!ffprobe) return std::nullopt;
  const ToolResult r = run_tool(ffprobe->string(),
                                {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate,channels",
                                 "-of", "default=noprint_wrappers=1", ffmpeg_file_arg(utf8_lossy(path.string()))},
                                std::chrono::seconds(30));
  if (!r.success()) return std::nullopt;
  TrackFormat f;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "sample_rate") f.sample_rate = value;
    if (key == "channels") f.channels = value;
  }
  if (f.sample_rate <= 0 || f.channels <= 0) return std::nullopt;
  return f;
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
