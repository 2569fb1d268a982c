#pragma once
#include "base/os_error.h"
#include "base/outcome.h"
// The capture WAV files: a 44-byte PCM header (16-bit samples) and the samples.
// Sizes count the bytes that reached the file, in 64 bits; the data chunk stops at
// the largest size a 32-bit RIFF header can state instead of wrapping around.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vantelor {

// RIFF size = data size + 36 must fit in 32 bits.
inline constexpr std::uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 36;
inline constexpr std::size_t kWavHeaderBytes = 44;

// The header for `data_bytes` of 16-bit PCM; sizes saturate rather than wrap.
std::array<std::uint8_t, kWavHeaderBytes> wav_header(std::uint32_t sample_rate, std::uint16_t channels,
                                                     std::uint64_t data_bytes);

// A capture whose process was killed keeps the header of its last update, up to a
// second short of what the file holds: the header is rewritten to state the whole
// frames in the file. Only a header of the form this writer makes is touched.
// Answers whether the header changed.
Outcome<bool> repair_wav_header(const std::filesystem::path& path);

enum class WavAppend { Ok, LimitReached, Failed };

class WavWriter {
 public:
  // Creates (or truncates) the file and puts a header with data size 0 in front.
  static Outcome<WavWriter> create(const std::filesystem::path& path, std::uint32_t sample_rate,
                                                    std::uint16_t channels);
  WavWriter(WavWriter&& other) noexcept;
  WavWriter& operator=(WavWriter&&) = delete;
  WavWriter(const WavWriter&) = delete;
  ~WavWriter();  // finishes a file that was not finished

  // Appends whole frames through an 8192-byte buffer. At the size limit it writes
  // the frames that still fit and answers LimitReached; later appends write nothing.
  WavAppend append(std::span<const std::uint8_t> bytes);
  // Writes out the buffer, rewrites the header for what reached the file, closes.
  // Fails with the text of the first failing step; the header is rewritten regardless.
  Status finish();

  std::uint64_t data_bytes() const;  // sample bytes accepted so far
  const std::string& last_error() const { return last_error_; }
  bool is_open() const { return fd_ >= 0; }

  // Tests: behave as if `bytes` of samples were already in the file.
  void pretend_written_for_tests(std::uint64_t bytes);

 private:
  WavWriter(int fd, std::uint32_t rate, std::uint16_t channels);
  bool flush_buffer();
  // States in the header what reached the file; the first failure goes to `error`.
  void write_header(std::optional<std::string>* error);

  int fd_ = -1;
  std::uint32_t rate_;
  std::uint16_t channels_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t file_bytes_ = 0;      // bytes that reached the file, header included
  std::uint64_t header_bytes_ = 0;    // data size the header in the file states
  std::uint64_t accepted_bytes_ = 0;  // sample bytes accepted (file + buffer)
  bool at_limit_ = false;
  std::string last_error_;
};

}  // namespace vantelor
