#pragma once
#include "support/log_capture.h"
// Helpers of the audio tests: reading back the WAV files, capturing log lines,
// and one lock so tests that share the desktop's sound server run one at a time.
#include "base/logger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace vantelor::testing {

using test::LogCapture;

struct WavFile {
  std::uint64_t file_size = 0;
  std::uint32_t riff_size = 0;
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t byte_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  std::uint32_t data_size = 0;
  std::vector<std::int16_t> samples;
  bool riff_magic = false;
};

inline WavFile read_wav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavFile w;
  w.file_size = b.size();
  if (b.size() < 44) return w;
  auto u16 = [&](std::size_t o) { return std::uint16_t(b[o] | (b[o + 1] << 8)); };
  auto u32 = [&](std::size_t o) { return std::uint32_t(u16(o)) | (std::uint32_t(u16(o + 2)) << 16); };
  w.riff_magic = std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVEfmt ", 8) == 0 &&
                 std::memcmp(b.data() + 36, "data", 4) == 0;
  w.riff_size = u32(4);
  w.format_tag = u16(20);
  w.channels = u16(22);
  w.sample_rate = u32(24);
  w.byte_rate = u32(28);
  w.block_align = u16(32);
  w.bits = u16(34);
  w.data_size = u32(40);
  w.samples.resize((b.size() - 44) / 2);
  if (!w.samples.empty()) std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
  return w;
}

// A header that states exactly what the file holds.
inline bool wav_is_consistent(const WavFile& w) {
  return w.riff_magic && w.format_tag == 1 && w.bits == 16 && w.data_size == w.file_size - 44 &&
         w.riff_size == w.file_size - 8 && w.block_align == w.channels * 2 &&
         w.byte_rate == w.sample_rate * w.channels * 2;
}

// Held while a test plays into or records from the desktop's shared devices.
class SoundServerLock {
 public:
  SoundServerLock() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    const std::string path = std::string(dir ? dir : "/tmp") + "/vantelor-sound-tests.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~SoundServerLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

inline std::filesystem::path fresh_dir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("vantelor-audio-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vantelor::testing
