#include "ffmpeg/output_check.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// What a shell command prints on its error output.
std::string run_stderr(const std::string& command) { return test::run_output("{ " + command + "; } 2>&1 >/dev/null"); }

TEST(CheckFfmpegOutput, JudgesTheFileAndTheErrorTextNotTheExitStatus) {
  test::TempDir dir;
  test::write_file(dir / "good.mp4", "....ftyp");
  test::write_file(dir / "empty.mp4", "");
  fs::create_directories(dir / "folder.mp4");
  ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* errors;
    const char* want;  // "" for success, else the start of the failure
  } cases[] = {
      {"good.mp4", "", ""},
      {"good.mp4", "[libx264 @ 0x55] frame I:1 Avg QP:20.00\nsome warning\n", ""},
      {"good.mp4", "[mp4 @ 0x5600] Error writing trailer of out.mp4: No space left on device\r\n",
       "FFmpeg could not write its output: [mp4 @ 0x5600] Error writing trailer of out.mp4: No space left on device"},
      {"good.mp4", "frame=  10\n  av_interleaved_write_frame(): Disk quota exceeded  \n",
       "FFmpeg could not write its output: av_interleaved_write_frame(): Disk quota exceeded"},
      {"missing.mp4", "", "FFmpeg wrote no output file"},
      {"empty.mp4", "", "FFmpeg wrote an empty output file"},
      {"folder.mp4", "", "The output is not a regular file"},
      // Opened without blocking: no writer ever comes.
      {"pipe.mp4", "", "The output is not a regular file"},
  };
  for (const Case& c : cases) {
    const Status got = check_ffmpeg_output(dir / c.name, c.errors);
    EXPECT_EQ(got.error(), c.want) << c.name << " / " << c.errors;
  }
}

// Debian's FFmpeg exits 0 when its last write hits a full disk.
TEST(CheckFfmpegOutput, CatchesTheRealFfmpegOnAFullDisk) {
  test::TempDir dir;
  ASSERT_EQ(::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k"), 0)
      << "mounting a small tmpfs (needs root): " << std::strerror(errno);
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{dir.path()};
  const fs::path out = dir / "out.mp4";
  const std::string errors = run_stderr(
      "ffmpeg -hide_banner -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=30:duration=2 "
      "-c:v libx264 -preset ultrafast -movflags +faststart -y '" + out.string() + "' && echo exited 0 >&2");
  ASSERT_NE(errors.find("exited 0"), std::string::npos) << "FFmpeg answers a full disk with success: " << errors;
  const Status got = check_ffmpeg_output(out, errors);
  ASSERT_FALSE(got.ok()) << errors;
  EXPECT_NE(got.error().find("No space left on device"), std::string::npos) << got.error();
}

}  // namespace
}  // namespace vantelor
