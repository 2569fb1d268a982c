#pragma once
// Small clips made by Debian's FFmpeg once per test program, and the pieces of a
// capture folder the library looks at.
#include "session/session_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vantelor::test {

struct Clips {
  fs::path dir;
  fs::path short_clip;   // 0.6 s
  fs::path one_second;   // exactly 1.0 s
  fs::path truncated;    // the 1.0 s clip cut before its moov box
  fs::path fragmented;   // 2.0 s in fragments, as a capture the disk cut short leaves it
};

inline const Clips& clips() {
  static const Clips made = [] {
    Clips c;
    c.dir = make_temp_dir("vantelor-library-clips");
    auto make = [&](const fs::path& out, const char* length, const std::string& flags = "") {
      const std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc=size=320x180:rate=25 -t " + std::string(length) +
                              " -c:v libx264 -pix_fmt yuv420p " + flags + " '" + out.string() + "'";
      EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };
    c.short_clip = c.dir / "short.mp4";
    c.one_second = c.dir / "one.mp4";
    make(c.short_clip, "0.6");
    make(c.one_second, "1.0");
    // Without faststart the moov box is written last: half the file has none.
    c.truncated = c.dir / "truncated.mp4";
    fs::copy_file(c.one_second, c.truncated);
    fs::resize_file(c.truncated, fs::file_size(c.one_second) / 2);
    c.fragmented = c.dir / "fragmented.mp4";
    make(c.fragmented, "2.0", "-movflags +frag_keyframe+empty_moov+default_base_moof -frag_duration 1000000");
    return c;
  }();
  return made;
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline fs::path capture_with(const fs::path& root, const std::string& id, const std::optional<fs::path>& video) {
  const fs::path folder = root / id;
  fs::create_directories(folder);
  if (video) fs::copy_file(*video, folder / "recording.mp4", fs::copy_options::overwrite_existing);
  return folder;
}

inline std::optional<std::uint64_t> btime_of(const fs::path& path) {
  struct statx info{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.stx_btime.tv_sec);
}

}  // namespace vantelor::test
