#pragma once
// Reading a whole WAV file as floats: integers scaled by 2^(bits-1) (8-bit data,
// stored unsigned, re-centred first), 32-bit floats as they are. A data chunk whose
// declared length undercounts what follows it (a capture that died before it could
// finish its header) is read to the file's end; one that overcounts is read as far
// as the file goes.
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vantelor {

enum class WavSampleFormat { Int, Float };

struct WavAudio {
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits_per_sample = 0;
  WavSampleFormat format = WavSampleFormat::Int;
  std::vector<float> values;  // interleaved, in file order
};

const char* format_name(WavSampleFormat format);  // "Int", "Float"

// Failures: "Ill-formed WAVE file: <reason>", "The wave format of the file is not
// supported.", or the system's text when the file can't be read.
Outcome<WavAudio> read_wav_file(const std::filesystem::path& path);

// Every channel count averaged to one; a partial last frame is summed over the
// channel count as if its missing values were silence.
std::vector<float> downmix_to_mono(const std::vector<float>& interleaved, std::uint16_t channels);

}  // namespace vantelor
