// Whether an FFmpeg run made its output: FFmpeg's own report of a failed write,
// whatever its exit status, and the file itself (missing, empty, not a regular
// one, unreadable).
#include "ffmpeg/output_check.h"

#include "support/test_support.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace vantelor {
namespace {
namespace fs = std::filesystem;

// What Debian's FFmpeg prints when the disk fills at the trailer; it then exits 0.
constexpr const char* kTrailerFailure =
    "frame=    0 fps=0.0 q=-1.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=   0x    \r"
    "Error writing trailer of /v/out.mp4: No space left on device\n"
    "frame=   90 fps=0.0 q=-1.0 Lsize=      63kB time=00:00:03.01 bitrate= 171.9kbits/s speed=9.82x    \n"
    "Error closing file /v/out.mp4: No space left on device\n"
    "[aac @ 0x563e91072dc0] Qavg: 62763.004\n";

TEST(FfmpegOutputCheck, ReadsTheFileAndWhatFfmpegSaid) {
  test::TempDir dir;
  test::write_file(dir / "good.mp4", "bytes");
  test::write_file(dir / "empty.mp4", "");
  fs::create_directory(dir / "folder.mp4");
  ASSERT_EQ(::mkfifo((dir / "fifo.mp4").c_str(), 0600), 0);  // read without waiting, or the check would hang
  test::write_file(dir / "locked.mp4", "bytes");
  fs::permissions(dir / "locked.mp4", fs::perms::none);
  fs::create_symlink(dir / "good.mp4", dir / "link.mp4");
  struct Case {
    const char* file;
    const char* said;
    std::string cause;  // "" when the output stands
  };
  const std::vector<Case> cases = {
      {"good.mp4", "", ""},
      {"good.mp4", "frame=   90 fps=0.0 q=-1.0 Lsize= 63kB time=00:00:03.01\n[aac @ 0x1] Qavg: 1\n", ""},
      {"good.mp4", kTrailerFailure, "Error writing trailer of /v/out.mp4: No space left on device"},
      {"good.mp4", "av_interleaved_write_frame(): Disk quota exceeded\n", "av_interleaved_write_frame(): Disk quota exceeded"},
      {"good.mp4", "[mp4 @ 0x2] Error muxing a packet\n", "[mp4 @ 0x2] Error muxing a packet"},
      {"missing.mp4", "", "output file is missing"},
      {"empty.mp4", "", "output file is empty"},
      {"folder.mp4", "", "output file is not a regular file"},
      {"fifo.mp4", "", "output file is not a regular file"},
      {"link.mp4", "", "output file is not a regular file"},  // FFmpeg writes a file, never a link
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" / ") + c.said);
    const Status checked = check_ffmpeg_output(dir / c.file, c.said);
    if (c.cause.empty()) {
      EXPECT_TRUE(checked.ok()) << checked.error();
    } else {
      ASSERT_FALSE(checked.ok());
      EXPECT_EQ(checked.error(), c.cause);
    }
  }
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    EXPECT_EQ(check_ffmpeg_output(dir / "locked.mp4", "").error(),
              "output file cannot be read: Permission denied (os error 13)");
  }
}

TEST(FfmpegOutputCheck, AFailureAlwaysNamesItsCause) {
  EXPECT_EQ(ffmpeg_failure_cause("Conversion failed!\n", "exit code: 1"), "Conversion failed!\n");
  EXPECT_EQ(ffmpeg_failure_cause("", "signal: 9"), "FFmpeg was stopped by a signal (signal: 9)");
  EXPECT_EQ(ffmpeg_failure_cause(" \n", "exit code: 1"), "FFmpeg ended without saying why (exit code: 1)");
  EXPECT_EQ(ffmpeg_failure_cause("", "timed out"), "FFmpeg ended without saying why (timed out)");
}

// Debian's FFmpeg exits 0 when its last write hits a full disk.
TEST(FfmpegOutputCheck, CatchesTheRealFfmpegOnAFullDisk) {
  test::TempDir dir;
  if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root: " << std::strerror(errno);
  }
  struct Unmount {
    const fs::path& at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{dir.path()};
  const fs::path out = dir / "out.mp4";
  const std::string errors = test::run_output(
      "{ ffmpeg -hide_banner -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=30:duration=2 "
      "-c:v libx264 -preset ultrafast -movflags +faststart -y '" + out.string() + "' && echo exited 0 >&2; } 2>&1 >/dev/null");
  ASSERT_NE(errors.find("exited 0"), std::string::npos) << "FFmpeg answers a full disk with success: " << errors;
  const Status got = check_ffmpeg_output(out, errors);
  ASSERT_FALSE(got.ok()) << errors;
  EXPECT_NE(got.error().find("No space left on device"), std::string::npos) << got.error();
}

}  // namespace
}  // namespace vantelor
