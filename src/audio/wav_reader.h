#pragma once
// Reading a WAV file's samples as floats, a block at a time: integers scaled by
// 2^(bits-1) (8-bit data, stored unsigned, re-centred first), 32-bit floats as they
// are. A data chunk whose declared length undercounts what follows it (a capture
// that died before it could finish its header) is read to the file's end; one that
// overcounts is read as far as the file goes. A capture's microphone track runs to
// hundreds of MB (an hour of 48 kHz stereo is 700 MB), so it is never held whole.
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vantelor {

enum class WavSampleFormat { Int, Float };

struct WavFormat {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits_per_sample = 0;
  WavSampleFormat format = WavSampleFormat::Int;
};

const char* format_name(WavSampleFormat format);  // "Int", "Float"

class WavFileReader {
 public:
  // Reads the header and finds the data. Failures: "Ill-formed WAVE file: <reason>",
  // "The wave format of the file is not supported.", or the system's text when the
  // file can't be opened or read ("not a regular file" for a FIFO or a device).
  static Outcome<WavFileReader> open(const std::filesystem::path& path);

  const WavFormat& format() const { return format_; }
  // How many values the data chunk holds, as far as the file goes.
  std::uint64_t value_count() const { return (data_end_ - data_begin_) / width_; }

  // Appends the next values, interleaved in file order, up to `max` of them; none
  // once the data is used up. A failed read answers the system's text.
  Status read(std::vector<float>& out, std::size_t max);

 private:
  WavFileReader() = default;

  UniqueFd fd_;
  WavFormat format_;
  std::uint16_t format_code_ = 0;  // 1 PCM, 3 float
  std::size_t width_ = 0;          // bytes per value
  std::uint64_t data_begin_ = 0;   // the byte offsets of the values, whole ones only
  std::uint64_t data_end_ = 0;
  std::uint64_t next_ = 0;         // the offset of the next value to read
  std::unique_ptr<unsigned char[]> buffer_;
};

// Interleaved values to one channel, fed in pieces of any length: every channel
// count averaged to one (two channels as (left + right) x 0.5), and a partial last
// frame summed over the channel count as if its missing values were silence.
class MonoMixer {
 public:
  explicit MonoMixer(std::uint16_t channels) : channels_(channels) {}
  void add(const float* values, std::size_t count, std::vector<float>& mono);
  // The partial frame the values ended in, if any.
  void finish(std::vector<float>& mono);

 private:
  std::uint16_t channels_;
  float pending_sum_ = 0;       // the values of an unfinished frame, summed in order
  std::uint16_t pending_ = 0;  // how many
};

}  // namespace vantelor
