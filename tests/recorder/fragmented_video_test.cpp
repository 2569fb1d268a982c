#include "recorder/fragmented_video.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// A video as the recorder writes it while it captures: 30 fps, a keyframe every 2 s.
void write_fragmented(const fs::path& out, int seconds) {
  std::string args;
  for (const std::string& a : fragmented_output_args()) args += " '" + a + "'";
  const std::string cmd = "ffmpeg -hide_banner -nostdin -loglevel error -f lavfi -i testsrc2=size=320x240:rate=30:"
                          "duration=" + std::to_string(seconds) + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
                          "-g 60" + args + " -y '" + out.string() + "' 2>&1";
  ASSERT_EQ(test::run_output(cmd), "");
}

int frames_in(const fs::path& mp4, std::string* errors = nullptr) {
  const std::string out = test::run_output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                   "stream=nb_read_frames -of default=nw=1:nk=1 '" + mp4.string() + "' 2>/tmp/probe-err-" +
                                   std::to_string(::getpid()));
  if (errors) *errors = test::read_file("/tmp/probe-err-" + std::to_string(::getpid()));
  return out.empty() ? -1 : std::atoi(out.c_str());
}

std::vector<std::string> top_level_boxes(const fs::path& mp4) {
  const std::string bytes = test::read_file(mp4);
  std::vector<std::string> types;
  std::size_t pos = 0;
  while (pos + 8 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    const std::size_t size = (std::size_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    types.push_back(bytes.substr(pos + 4, 4));
    if (size < 8) break;
    pos += size;
  }
  return types;
}

// The disk filled up, or the encoder was killed, in the middle of a fragment.
TEST(FragmentedVideo, ACutFragmentIsTrimmedAndTheRestPlaysUpToIt) {
  test::TempDir dir;
  const fs::path video = dir / "recording.mp4";
  write_fragmented(video, 6);
  if (HasFatalFailure()) return;
  const int all = frames_in(video);
  ASSERT_EQ(all, 180);
  const auto size = fs::file_size(video);
  for (double share : {0.95, 0.7, 0.4}) {
    fs::copy_file(video, dir / "cut.mp4", fs::copy_options::overwrite_existing);
    fs::resize_file(dir / "cut.mp4", static_cast<std::uintmax_t>(size * share));
    auto kept = trim_to_whole_fragments(dir / "cut.mp4");
    ASSERT_TRUE(kept.ok()) << kept.error();
    EXPECT_EQ(fs::file_size(dir / "cut.mp4"), *kept);
    EXPECT_EQ(*trim_to_whole_fragments(dir / "cut.mp4"), *kept) << "what is left is whole";
    std::string errors;
    const int frames = frames_in(dir / "cut.mp4", &errors);
    EXPECT_EQ(errors, "") << share;
    // At most a fragment (a second, 30 frames) is lost beyond the cut's share.
    EXPECT_GE(frames, static_cast<int>(all * share) - 31) << share;
    EXPECT_LT(frames, all);
  }
}

TEST(FragmentedVideo, TheFinishedLayoutHasItsIndexFirstAndEveryFrame) {
  test::TempDir dir;
  const fs::path video = dir / "recording.mp4";
  write_fragmented(video, 3);
  if (HasFatalFailure()) return;
  ASSERT_EQ(top_level_boxes(video)[2], "moof");
  const Status rewritten = rewrite_with_index_first("ffmpeg", video);
  ASSERT_TRUE(rewritten.ok()) << rewritten.error();
  const auto boxes = top_level_boxes(video);
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[1], "moov");
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 0);
  EXPECT_EQ(frames_in(video), 90);
  EXPECT_FALSE(fs::exists(dir / "recording.mp4.tmp"));
}

// No room for the copy: it is not started, the fragmented file stays byte for
// byte, and nothing is left beside it.
TEST(FragmentedVideo, WithoutRoomForTheCopyTheFragmentedFileStays) {
  test::TempDir dir;
  write_fragmented(dir / "source.mp4", 4);
  if (HasFatalFailure()) return;
  const auto size = fs::file_size(dir / "source.mp4");
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  const std::string options = "size=" + std::to_string(size + size / 2);
  ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()), 0)
      << "mounting a small tmpfs (needs root): " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path video = disk / "recording.mp4";
  fs::copy_file(dir / "source.mp4", video);
  const Status rewritten = rewrite_with_index_first("ffmpeg", video);
  ASSERT_FALSE(rewritten.ok());
  EXPECT_NE(rewritten.error().find("bytes free and the copy needs"), std::string::npos) << rewritten.error();
  EXPECT_EQ(test::read_file(video), test::read_file(dir / "source.mp4"));
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1) << "only recording.mp4";
}

}  // namespace
}  // namespace vantelor
