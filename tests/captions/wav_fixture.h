#pragma once
// WAV files built byte by byte, so a test can write any header it needs: odd
// formats, a wrong length, a rate of zero.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace vantelor::test {

struct WavLayout {
  std::uint16_t format = 1;  // 1 PCM, 3 float
  std::uint16_t channels = 1;
  std::uint32_t rate = 16000;
  std::uint16_t bits = 16;
  std::string data;                            // the sample bytes
  std::optional<std::uint32_t> declared_size{};  // the data chunk's length field; default: the real one
  std::string trailing_chunk{};                // whole chunks after the data (a "LIST" chunk)
};

inline void put16(std::string& s, std::uint16_t v) { s += char(v & 0xFF), s += char(v >> 8); }
inline void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF), put16(s, v >> 16); }

inline std::string wav_bytes(const WavLayout& w) {
  std::string fmt;
  put16(fmt, w.format);
  put16(fmt, w.channels);
  put32(fmt, w.rate);
  put32(fmt, w.rate * w.channels * (w.bits / 8));
  put16(fmt, static_cast<std::uint16_t>(w.channels * (w.bits / 8)));
  put16(fmt, w.bits);
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + w.data.size() + w.trailing_chunk.size()));
  out += "WAVEfmt ";
  put32(out, static_cast<std::uint32_t>(fmt.size()));
  out += fmt;
  out += "data";
  put32(out, w.declared_size.value_or(static_cast<std::uint32_t>(w.data.size())));
  out += w.data;
  out += w.trailing_chunk;
  return out;
}

inline std::string pcm16(const std::vector<std::int16_t>& values) {
  std::string s;
  for (auto v : values) put16(s, static_cast<std::uint16_t>(v));
  return s;
}

inline std::string float32(const std::vector<float>& values) {
  std::string s(values.size() * 4, '\0');
  std::memcpy(s.data(), values.data(), s.size());
  return s;
}

inline std::filesystem::path write_wav(const std::filesystem::path& path, const WavLayout& layout) {
  std::ofstream(path, std::ios::binary) << wav_bytes(layout);
  return path;
}

}  // namespace vantelor::test
