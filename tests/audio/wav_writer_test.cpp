#include "audio/wav_writer.h"

#include "support/audio_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantelor {
namespace {

using testing::read_wav;

TEST(WavWriter, HeaderStatesWhatReachedTheFile) {
  const auto dir = testing::fresh_dir("wav");
  {
    auto created = WavWriter::create(dir / "a.wav", 48000, 2);
    auto& w = created.value();
    std::vector<std::uint8_t> frames(10000 * 4, 7);  // crosses the 8 KiB buffer several times
    EXPECT_EQ(w.append(frames), WavAppend::Ok);
    EXPECT_TRUE(w.finish().ok());
  }
  const auto wav = read_wav(dir / "a.wav");
  EXPECT_TRUE(testing::wav_is_consistent(wav));
  EXPECT_EQ(wav.data_size, 40000u);
  EXPECT_EQ(wav.byte_rate, 192000u);
  EXPECT_EQ(wav.block_align, 4u);

  // A writer dropped without finish() still leaves a valid header.
  { auto created = WavWriter::create(dir / "b.wav", 44100, 1); }
  const auto empty = read_wav(dir / "b.wav");
  EXPECT_EQ(empty.file_size, 44u);
  EXPECT_EQ(empty.riff_size, 36u);
  EXPECT_EQ(empty.data_size, 0u);
}

TEST(WavWriter, TheHeaderKeepsUpWhileWritingSoAKilledCaptureKeepsItsSound) {
  const auto dir = testing::fresh_dir("wav-live");
  auto created = WavWriter::create(dir / "live.wav", 48000, 2);
  auto& w = created.value();
  const std::vector<std::uint8_t> tenth(19200, 3);  // 0.1 s
  for (int i = 0; i < 25; ++i) ASSERT_EQ(w.append(tenth), WavAppend::Ok);
  // Read while the writer is still open, as after a kill.
  const auto wav = read_wav(dir / "live.wav");
  EXPECT_GE(wav.data_size, 192000u);  // at least the first second
  EXPECT_LE(wav.data_size, wav.file_size - 44);
  EXPECT_EQ(wav.riff_size, wav.data_size + 36);
  EXPECT_TRUE(w.finish().ok());
}

TEST(WavWriter, StopsAtTheRiffLimitInsteadOfWrapping) {
  EXPECT_EQ(wav_header(48000, 2, kWavMaxDataBytes + 1000)[40], 0xdb);  // 0xFFFFFFDB
  const auto dir = testing::fresh_dir("wav-limit");
  {
    auto created = WavWriter::create(dir / "big.wav", 48000, 2);
    auto& w = created.value();
    w.pretend_written_for_tests(kWavMaxDataBytes - 10);  // room for two whole frames
    std::vector<std::uint8_t> frames(400, 1);
    EXPECT_EQ(w.append(frames), WavAppend::LimitReached);
    EXPECT_EQ(w.data_bytes(), kWavMaxDataBytes - 2);
    EXPECT_EQ(w.append(frames), WavAppend::LimitReached);
    EXPECT_TRUE(w.finish().ok());
  }
  const auto wav = read_wav(dir / "big.wav");
  EXPECT_EQ(wav.data_size, std::uint32_t(kWavMaxDataBytes - 2));
  EXPECT_EQ(wav.riff_size, 0xFFFFFFFFu - 2);
  EXPECT_EQ(wav.file_size, 44u + 8u);  // only the real bytes are on disk
}

// What a killed capture leaves: the header of its last update and the samples after it.
TEST(WavWriter, RepairStatesTheWholeFramesTheFileHolds) {
  const auto dir = testing::fresh_dir("wav-repair");
  auto write_bytes = [](const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  auto cut_off = [&](const std::string& name, std::size_t stated, std::size_t held) {
    const auto h = wav_header(48000, 2, stated);
    std::vector<std::uint8_t> bytes(h.begin(), h.end());
    bytes.resize(bytes.size() + held, 5);
    write_bytes(dir / name, bytes);
    return dir / name;
  };
  struct Case {
    std::string name;
    std::size_t stated, held;
    bool changed;
    std::uint32_t data_after;
  };
  for (const Case& c : {Case{"lagging.wav", 192000, 350002, true, 350000},  // a half frame at the end is left out
                        Case{"right.wav", 4000, 4000, false, 4000},
                        Case{"header-only.wav", 0, 0, false, 0}}) {
    const auto path = cut_off(c.name, c.stated, c.held);
    auto repaired = repair_wav_header(path);
    ASSERT_TRUE(repaired.ok()) << c.name << ": " << repaired.error();
    EXPECT_EQ(*repaired, c.changed) << c.name;
    const auto wav = read_wav(path);
    EXPECT_EQ(wav.data_size, c.data_after) << c.name;
    EXPECT_EQ(wav.riff_size, c.data_after + 36) << c.name;
    EXPECT_EQ(wav.byte_rate, 192000u) << c.name;
    EXPECT_EQ(wav.file_size, 44u + c.held) << c.name;  // no sample is touched
  }

  // Files of another form are left exactly as they are.
  std::vector<std::uint8_t> other(100, 9);
  write_bytes(dir / "other.wav", other);
  EXPECT_EQ(repair_wav_header(dir / "other.wav").error(), "not a WAV file of this system");
  auto float_header = wav_header(48000, 2, 0);
  float_header[20] = 3;  // IEEE float samples
  write_bytes(dir / "float.wav", std::vector<std::uint8_t>(float_header.begin(), float_header.end()));
  EXPECT_FALSE(repair_wav_header(dir / "float.wav").ok());
  EXPECT_EQ(read_wav(dir / "other.wav").file_size, 100u);
  std::filesystem::remove_all(dir);
}

TEST(WavWriter, ErrorsNameTheStep) {
  auto missing = WavWriter::create("/nonexistent-folder/x.wav", 48000, 2);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("No such file or directory (os error 2)"), std::string::npos);

  auto full = WavWriter::create("/dev/full", 48000, 2);
  auto& w = full.value();
  std::vector<std::uint8_t> frames(16384, 0);
  EXPECT_EQ(w.append(frames), WavAppend::Failed);
  EXPECT_NE(w.last_error().find("No space left on device"), std::string::npos);
  EXPECT_EQ(w.data_bytes(), 0u);  // nothing reached the file, so nothing is counted
}

}  // namespace
}  // namespace vantelor
