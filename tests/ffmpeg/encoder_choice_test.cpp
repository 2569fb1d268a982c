#include "ffmpeg/encoder_choice.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <sys/time.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A fake FFmpeg that logs each probe's arguments and encodes only with the
// encoders of `works` (a shell case pattern, "a|b").
fs::path fake_ffmpeg(const TempDir& dir, const std::string& works) {
  return test::write_script(dir / "ffmpeg", "echo \"$*\" >> '" + (dir / "calls").string() +
                                                "'\n"
                                                "case \"${11}\" in " + works + ") exit 0;; esac\n"
                                                "echo \"Unknown encoder '${11}'\" >&2; exit 1");
}

std::vector<std::string> calls(const TempDir& dir) {
  std::vector<std::string> out;
  std::istringstream in(test::read_file(dir / "calls"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(EncoderChoice, DebianFfmpegEndsOnLibx264) {
  const auto choice = select_recording_encoder("/usr/bin/ffmpeg");
  ASSERT_TRUE(choice) << choice.error();
  EXPECT_EQ(choice->name, "libx264");
  EXPECT_EQ(choice->args, (std::vector<std::string>{"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
                                                    "-b:v", "5M"}));
  EXPECT_FALSE(check_encoder("/usr/bin/ffmpeg", "libopenh264"));
  EXPECT_FALSE(check_encoder("/usr/bin/ffmpeg", "no_such_encoder"));
}

std::string probe_line(const std::string& encoder) {
  return "-hide_banner -loglevel error -f lavfi -i testsrc=duration=0.1:size=64x64:rate=1 -frames:v 1 -c:v " +
         encoder + " -f null -";
}

// The probes run side by side, so every candidate is probed; the table's order
// still decides which passing one is taken.
TEST(EncoderChoice, TableOrderDecidesAmongTheProbesThatPass) {
  struct Case {
    std::string works;
    std::string chosen;
  };
  for (const Case& c : {Case{"h264_nvenc|libx264", "h264_nvenc"}, Case{"libopenh264|libx264", "libx264"},
                        Case{"libopenh264", "libopenh264"}}) {
    TempDir dir;
    const auto choice = select_recording_encoder(fake_ffmpeg(dir, c.works));
    ASSERT_TRUE(choice) << c.works;
    EXPECT_EQ(choice->name, c.chosen);
    EXPECT_EQ(choice->args.at(1), c.chosen);
    auto lines = calls(dir);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected;
    for (const auto& row : recording_encoder_table()) expected.push_back(probe_line(row.name));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << c.works;
  }
}

TEST(EncoderChoice, NothingWorksIsAClearError) {
  TempDir dir;
  const fs::path ffmpeg = fake_ffmpeg(dir, "none");
  const auto choice = select_recording_encoder(ffmpeg);
  ASSERT_FALSE(choice);
  EXPECT_EQ(choice.error(), "No working H.264 encoder in FFmpeg at \"" + ffmpeg.string() +
                                "\" (tried h264_nvenc, h264_qsv, h264_amf, libx264, libopenh264)");
  EXPECT_EQ(calls(dir).size(), 5u);
  EXPECT_FALSE(select_recording_encoder(dir / "absent"));
}

// Pushes the binary's modification time one second on, as an update would.
void touch_later(const fs::path& file) {
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const timeval times[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + 1, 0}};
  ASSERT_EQ(::utimes(file.c_str(), times), 0);
}

TEST(EncoderChoiceMemory, RemembersPerBinaryAndChoosesAgainWhenItChangesOrFailed) {
  TempDir dir;
  const fs::path ffmpeg = fake_ffmpeg(dir, "h264_qsv|libx264");
  const fs::path file = dir / "data" / "encoder-choice.json";
  EncoderChoiceMemory memory(file);
  auto probes = [&] { return calls(dir).size(); };

  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 5u);
  const auto stored = nlohmann::json::parse(test::read_file(file));
  EXPECT_EQ(stored["ffmpeg_path"], fs::absolute(ffmpeg).string());
  EXPECT_EQ(stored["encoder"], "h264_qsv");
  EXPECT_EQ(stored["ffmpeg_size"], fs::file_size(ffmpeg));

  // Remembered: no probe, also for a second memory on the same file (a new launch).
  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  ASSERT_EQ(EncoderChoiceMemory(file).choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 5u);

  // Another binary of the same name elsewhere is not the one the choice was made with.
  TempDir other;
  ASSERT_EQ(memory.choose(fake_ffmpeg(other, "libx264"))->name, "libx264");
  EXPECT_EQ(probes(), 5u);  // the other binary logs into its own folder
  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 10u);

  // A changed binary (modification time), a failed encode, a damaged file: probe again.
  touch_later(ffmpeg);
  EXPECT_FALSE(memory.remembered(ffmpeg));
  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 15u);
  memory.forget();
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 20u);
  test::write_file(file, "{\"encoder\": \"h264_qsv\"");
  ASSERT_EQ(memory.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 25u);

  // Nowhere to keep it: every choice probes.
  EncoderChoiceMemory nowhere(std::nullopt);
  ASSERT_EQ(nowhere.choose(ffmpeg)->name, "h264_qsv");
  ASSERT_EQ(nowhere.choose(ffmpeg)->name, "h264_qsv");
  EXPECT_EQ(probes(), 35u);
}

}  // namespace
}  // namespace vantelor
