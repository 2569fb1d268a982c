// Both roads of the open below a folder (the kernel's and the walk for older
// kernels) refuse the same paths: links anywhere on the way, a climb out, an
// absolute path; and the regular-file form never waits on a FIFO.
#include "base/open_beneath.h"
#include "base/regular_file.h"

#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace vantelor {
namespace {
namespace fs = std::filesystem;

std::string read_all(int fd) {
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

class OpenBeneathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::write_file(root() / "capture" / "recording.mp4", "ours");
    test::write_file(tmp_ / "elsewhere" / "recording.mp4", "theirs");
    fs::create_directory_symlink(tmp_ / "elsewhere", root() / "out_link");
    fs::create_directory_symlink(root() / "capture", root() / "in_link");
    fs::create_symlink(tmp_ / "elsewhere" / "recording.mp4", root() / "capture" / "leaf_link.mp4");
  }
  fs::path root() const { return tmp_ / "root"; }

  test::TempDir tmp_;
};

// Every road as one function: root, relative -> descriptor or -1 with errno.
using Road = std::function<int(const fs::path&, const fs::path&)>;

std::vector<std::pair<const char*, Road>> roads() {
  return {
      {"openat2", [](const fs::path& root, const fs::path& rel) { return open_beneath_fd(root, rel, O_RDONLY); }},
      {"walk",
       [](const fs::path& root, const fs::path& rel) {
         UniqueFd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
         return open_beneath_by_walk(dir.get(), rel, O_RDONLY);
       }},
  };
}

TEST_F(OpenBeneathTest, BothRoadsRefuseLinksAndClimbsAlike) {
  struct Case {
    const char* relative;
    int error;  // 0: opens and reads "ours"
  };
  const std::vector<Case> cases = {
      {"capture/recording.mp4", 0},
      {"./capture/recording.mp4", 0},
      {"out_link/recording.mp4", ELOOP},      // a folder that leads out
      {"in_link/recording.mp4", ELOOP},       // even one that leads back inside
      {"capture/leaf_link.mp4", ELOOP},       // the file itself a link
      {"../elsewhere/recording.mp4", EXDEV},  // a climb out
      {"/etc/passwd", EXDEV},
      {"capture/missing.mp4", ENOENT},
  };
  for (const auto& [road_name, road] : roads()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(road_name) + ": " + c.relative);
      errno = 0;
      UniqueFd fd(road(root(), c.relative));
      if (c.error == 0) {
        ASSERT_TRUE(fd.valid()) << std::strerror(errno);
        EXPECT_EQ(read_all(fd.get()), "ours");
      } else {
        EXPECT_FALSE(fd.valid());
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
      }
    }
  }
}

// The check saw a folder; a link then took its place. The open starts again from
// the root, so the swap leads nowhere.
TEST_F(OpenBeneathTest, AFolderSwappedForALinkAfterTheCheckIsRefused) {
  ASSERT_TRUE(open_beneath(root(), "capture/recording.mp4", O_RDONLY).ok());
  fs::rename(root() / "capture", root() / "moved");
  fs::create_directory_symlink(tmp_ / "elsewhere", root() / "capture");
  auto fd = open_beneath(root(), "capture/recording.mp4", O_RDONLY);
  ASSERT_FALSE(fd.ok());
  EXPECT_EQ(fd.error(), "Too many levels of symbolic links (os error 40)");
}

TEST_F(OpenBeneathTest, CreatesBelowTheRootButNotThroughALink) {
  auto made = open_beneath(root(), "capture/new.txt", O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_TRUE(made.ok()) << made.error();
  struct stat st {};
  ASSERT_EQ(::fstat(made->get(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(open_beneath(root(), "out_link/new.txt", O_WRONLY | O_CREAT, 0600).ok());
  EXPECT_FALSE(fs::exists(tmp_ / "elsewhere" / "new.txt"));
  // The root itself, as a folder.
  EXPECT_TRUE(open_beneath(root(), "", O_RDONLY | O_DIRECTORY).ok());
}

// A FIFO with no writer would hold a blocking open (and a read) forever.
TEST_F(OpenBeneathTest, TheRegularFormRefusesFifosFoldersAndDevicesWithoutWaiting) {
  ASSERT_EQ(::mkfifo((root() / "capture" / "fifo.mp4").c_str(), 0600), 0);
  for (int flags : {O_RDONLY, O_WRONLY}) {
    auto fd = open_regular_beneath(root(), "capture/fifo.mp4", flags);
    ASSERT_FALSE(fd.ok());
    EXPECT_EQ(fd.error(), kNotRegularFileText);
  }
  EXPECT_EQ(open_regular_beneath(root(), "capture", O_RDONLY).error(), "Is a directory (os error 21)");
  EXPECT_EQ(open_regular_beneath("/dev", "null", O_RDONLY).error(), kNotRegularFileText);
  auto fd = open_regular_beneath(root(), "capture/recording.mp4", O_RDONLY);
  ASSERT_TRUE(fd.ok());
  EXPECT_EQ(::fcntl(fd->get(), F_GETFL) & O_NONBLOCK, 0);  // handed on as an ordinary descriptor
}

}  // namespace
}  // namespace vantelor
