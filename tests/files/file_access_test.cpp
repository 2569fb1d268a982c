// The file commands' confinement and their replies on real files: the allowed root,
// links and "..", dialog grants, capture folders that were deleted, and the reads on
// bytes that are not UTF-8.
#include "files/file_operations.h"
#include "base/open_beneath.h"
#include "files/path_check.h"
#include "support/core_process.h"
#include "support/log_capture.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class FileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::make_temp_dir("files");
    root_ = dir_ / "Vantelor";
    recordings_ = root_ / "Recordings";
    fs::create_directories(recordings_ / "cap1");
    put(recordings_ / "cap1" / "track_sync.json", "{}");
    put(dir_ / "VantelorX" / "secret.txt", "secret");
    put(dir_ / "outside.txt", "outside");
    fs::create_symlink(dir_ / "outside.txt", recordings_ / "cap1" / "link_out.txt");
    access_ = {root_, recordings_, [this](const fs::path& p) { return granted_.count(p) > 0; }};
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_, root_, recordings_;
  std::set<fs::path> granted_;
  FileAccess access_;
};

TEST_F(FileAccessTest, ValidatePathTable) {
  const std::string denied = kAccessDenied;
  struct Case {
    std::string path;
    std::string expected;  // "" = allowed, else the start of the error
  };
  const std::string cap = (recordings_ / "cap1").string();
  for (const Case& c : {
           Case{cap + "/track_sync.json", ""},
           Case{root_.string(), ""},  // the root itself
           Case{cap + "/../cap1/track_sync.json", ""},
           Case{cap + "/../../../outside.txt", denied},
           Case{(dir_ / "VantelorX" / "secret.txt").string(), denied},  // a sibling that shares the prefix
           Case{cap + "/link_out.txt", denied},
           Case{cap + "/missing.json", "Invalid path: No such file or directory (os error 2)"},
       }) {
    test::LogCapture log;
    auto r = validate_path(c.path, root_);
    if (c.expected.empty()) {
      EXPECT_TRUE(r.ok()) << c.path << ": " << r.error();
      if (r) {
        EXPECT_EQ(r->canonical, fs::canonical(c.path));
      }
    } else {
      ASSERT_FALSE(r.ok()) << c.path;
      EXPECT_EQ(r.error(), c.expected) << c.path;
      EXPECT_EQ(log.contains("Path traversal attempt blocked: " + c.path), c.expected == denied) << c.path;
    }
  }
}

TEST_F(FileAccessTest, EveryReadIsDeniedWhenTheRootIsMissing) {
  const fs::path missing_root = dir_ / "NoSuchVantelor";
  for (const auto& p : {recordings_ / "cap1" / "track_sync.json", dir_ / "outside.txt"}) {
    EXPECT_EQ(read_text_file(p.string(), missing_root).error(), kAccessDenied);
    EXPECT_EQ(read_file_bytes(p.string(), missing_root).error(), kAccessDenied);
  }
}

TEST_F(FileAccessTest, ReadFormsOnBytesThatAreNotUtf8) {
  const fs::path bad = recordings_ / "cap1" / "bad.txt";
  put(bad, "a\xff" "b");
  EXPECT_EQ(*read_text_file(bad.string(), root_), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(read_file_string(bad.string(), root_).error(), "Failed to read file: stream did not contain valid UTF-8");
  EXPECT_EQ(*read_file_bytes(bad.string(), root_), "a\xff" "b");

  test::LogCapture log;
  const fs::path e_acute = recordings_ / "cap1" / "e.txt";
  put(e_acute, "\xC3\xA9");
  EXPECT_EQ(*read_file_string(e_acute.string(), root_), "\xC3\xA9");
  EXPECT_TRUE(log.contains("File read as string: " + e_acute.string() + " (2 chars)"));
  EXPECT_EQ(read_file_bytes(recordings_.string() + "/cap1", root_).error(),
            "Failed to read file: Is a directory (os error 21)");
}

TEST_F(FileAccessTest, WritesAreConfinedToTheRootAndDialogGrants) {
  const fs::path picked = dir_ / "export" / "movie.mp4";
  put(picked, "old");
  const fs::path not_picked = dir_ / "export" / "other.mp4";
  for (auto&& attempt : std::vector<std::function<std::string()>>{
           [&] { return write_file(not_picked.string(), "x", access_).error(); },
           [&] { return write_file_chunk(not_picked.string(), "x", true, access_).error(); },
           [&] { return write_text_file(not_picked.string(), "x", access_).error(); },
           [&] { return rename_file(picked.string(), not_picked.string(), access_).error(); },
           [&] { return get_file_size(picked.string(), access_).error(); },
           [&] { return write_file((recordings_ / "cap1" / ".." / ".." / ".." / "x.txt").string(), "x", access_).error(); },
           [&] { return write_file((recordings_ / "cap1" / "link_out.txt").string(), "x", access_).error(); },
       }) {
    EXPECT_EQ(attempt(), kAccessDenied);
  }
  EXPECT_EQ(slurp(dir_ / "outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(not_picked));

  granted_.insert(fs::canonical(picked));
  EXPECT_EQ(*get_file_size(picked.string(), access_), 3u);
  ASSERT_TRUE(write_file(picked.string(), "new bytes", access_).ok());
  EXPECT_EQ(slurp(picked), "new bytes");
}

TEST_F(FileAccessTest, ADeletedCaptureFolderIsNotBroughtBack) {
  const fs::path doc = recordings_ / "gone" / "v2-project.json";
  EXPECT_EQ(write_text_file(doc.string(), "{}", access_).error(),
            "Failed to create directory: capture folder no longer exists: " + (recordings_ / "gone").string());
  EXPECT_FALSE(write_file((recordings_ / "gone" / "thumbnail.jpg").string(), "x", access_).ok());
  EXPECT_FALSE(write_file_chunk((recordings_ / "gone" / "a.bin").string(), "x", false, access_).ok());
  EXPECT_FALSE(rename_file((recordings_ / "cap1" / "track_sync.json").string(),
                           (recordings_ / "gone" / "t.json").string(), access_)
                   .ok());
  EXPECT_FALSE(fs::exists(recordings_ / "gone"));
  // Folders inside a capture that still exists are made as needed.
  ASSERT_TRUE(write_text_file((recordings_ / "cap1" / "sub" / "doc.json").string(), "{}", access_).ok());
  EXPECT_EQ(names_in(recordings_ / "cap1" / "sub"), std::set<std::string>{"doc.json"});
}

// The write's own walk does not make the capture folder either: one deleted between
// the check and the walk fails the write.
TEST_F(FileAccessTest, TheWalkOpensTheCheckedFoldersWithoutMakingThem) {
  const fs::path below = recordings_.lexically_relative(dir_);
  const std::size_t depth = static_cast<std::size_t>(std::distance(below.begin(), below.end())) + 1;
  EXPECT_FALSE(make_dirs_beneath(dir_, below / "gone" / "sub", depth).ok());
  EXPECT_FALSE(fs::exists(recordings_ / "gone"));
  ASSERT_TRUE(make_dirs_beneath(dir_, below / "cap1" / "sub" / "deeper", depth).ok());
  EXPECT_TRUE(fs::is_directory(recordings_ / "cap1" / "sub" / "deeper"));
}

TEST_F(FileAccessTest, ChunksRenamesAndSizes) {
  const fs::path f = recordings_ / "cap1" / "audio.bin";
  ASSERT_TRUE(write_file_chunk(f.string(), "new", true, access_).ok());  // append creates
  ASSERT_TRUE(write_file_chunk(f.string(), "er", true, access_).ok());
  EXPECT_EQ(slurp(f), "newer");
  ASSERT_TRUE(write_file_chunk(f.string(), "x", false, access_).ok());  // no append: only the new bytes
  EXPECT_EQ(slurp(f), "x");

  const fs::path target = recordings_ / "cap1" / "track_sync.json";
  ASSERT_TRUE(rename_file(f.string(), target.string(), access_).ok());  // replaces
  EXPECT_EQ(slurp(target), "x");
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(rename_file(f.string(), target.string(), access_).error(),
            "Failed to rename file: No such file or directory (os error 2)");

  put(recordings_ / "cap1" / "empty", "");
  EXPECT_EQ(*get_file_size((recordings_ / "cap1" / "empty").string(), access_), 0u);
  EXPECT_EQ(get_file_size((recordings_ / "cap1" / "nope").string(), access_).error(),
            "Failed to get file size: No such file or directory (os error 2)");
}

// A rename moves the entry it is given: a link is renamed as a link, and a link at
// the target is replaced, not the file it points to.
TEST_F(FileAccessTest, RenameMovesLinksThemselves) {
  const fs::path cap = recordings_ / "cap1";
  put(cap / "real.txt", "real");
  fs::create_symlink("real.txt", cap / "alias.txt");
  ASSERT_TRUE(rename_file((cap / "alias.txt").string(), (cap / "moved.txt").string(), access_).ok());
  EXPECT_TRUE(fs::is_symlink(cap / "moved.txt"));
  EXPECT_EQ(slurp(cap / "moved.txt"), "real");  // still leads to the file
  EXPECT_FALSE(fs::exists(fs::symlink_status(cap / "alias.txt")));

  // A link that leads out of the root moves within the root; what it leads to stays.
  ASSERT_TRUE(rename_file((cap / "link_out.txt").string(), (cap / "renamed_out.txt").string(), access_).ok());
  EXPECT_EQ(fs::read_symlink(cap / "renamed_out.txt"), dir_ / "outside.txt");
  EXPECT_EQ(slurp(dir_ / "outside.txt"), "outside");

  put(cap / "new.txt", "new");
  ASSERT_TRUE(rename_file((cap / "new.txt").string(), (cap / "moved.txt").string(), access_).ok());
  EXPECT_FALSE(fs::is_symlink(cap / "moved.txt"));
  EXPECT_EQ(slurp(cap / "moved.txt"), "new");
  EXPECT_EQ(slurp(cap / "real.txt"), "real");

  // The folders on the way are still resolved: one that leads out of the root is refused.
  fs::create_symlink(dir_, cap / "up");
  EXPECT_EQ(rename_file((cap / "up" / "outside.txt").string(), (cap / "o.txt").string(), access_).error(),
            kAccessDenied);
  EXPECT_EQ(slurp(dir_ / "outside.txt"), "outside");
}

TEST_F(FileAccessTest, RenameAcrossFileSystemsLeavesBothSides) {
  struct stat here {}, there {};
  if (::stat("/dev/shm", &there) != 0 || ::stat(recordings_.c_str(), &here) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  const fs::path far = fs::path("/dev/shm") / ("vantelor-files-" + std::to_string(::getpid()));
  put(far, "far");
  granted_.insert(far);
  const fs::path near = recordings_ / "cap1" / "track_sync.json";
  EXPECT_EQ(rename_file(near.string(), far.string(), access_).error(),
            "Failed to rename file: Invalid cross-device link (os error 18)");
  EXPECT_EQ(slurp(near), "{}");
  EXPECT_EQ(slurp(far), "far");
  fs::remove(far);
}

TEST_F(FileAccessTest, TextWriteIsAtomicAndFailsWithoutWritingInPlace) {
  const fs::path doc = recordings_ / "cap1" / "v2-project.json";
  ASSERT_TRUE(write_text_file(doc.string(), "first", access_).ok());
  EXPECT_EQ(slurp(doc), "first");

  int attempts = 0;
  std::vector<int> waits;
  RenameSteps failing{[&](const fs::path& from, const fs::path&) {
                        ++attempts;
                        EXPECT_TRUE(fs::exists(from));
                        EXPECT_EQ(from.extension(), ".tmp");
                        return EBUSY;
                      },
                      [&](std::chrono::milliseconds d) { waits.push_back(static_cast<int>(d.count())); }};
  test::LogCapture log;
  const auto r = write_text_file(doc.string(), "second", access_, failing);
  EXPECT_EQ(r.error(), "Failed to write file: Device or resource busy (os error 16)");
  EXPECT_EQ(attempts, 6);
  EXPECT_EQ(waits, (std::vector<int>{50, 100, 150, 200, 250}));
  EXPECT_EQ(slurp(doc), "first");
  EXPECT_EQ(names_in(recordings_ / "cap1"), (std::set<std::string>{"link_out.txt", "track_sync.json", "v2-project.json"}));
  EXPECT_EQ(log.count("Atomic write failed for "), 1u);

  // A later try succeeds: the retry that follows a failure.
  int calls = 0;
  RenameSteps flaky{[&](const fs::path& from, const fs::path& to) {
                      return ++calls < 3 ? EBUSY : system_rename_steps().rename(from, to);
                    },
                    [](std::chrono::milliseconds) {}};
  ASSERT_TRUE(write_text_file(doc.string(), "third", access_, flaky).ok());
  EXPECT_EQ(slurp(doc), "third");
}

TEST_F(FileAccessTest, AFullDiskFailsTheChunkWithItsText) {
  // A file system of one page, which the chunk itself fills.
  const fs::path small = root_ / "small";
  fs::create_directories(small);
  ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k"), 0)
      << "mounting a tmpfs (needs root): " << std::strerror(errno);
  const Status written = write_file_chunk((small / "chunk.bin").string(), std::string(65536, 'x'), true, access_);
  ::umount2(small.c_str(), MNT_DETACH);
  EXPECT_EQ(written.error(), "Failed to write chunk: No space left on device (os error 28)");
  // A device is no file to write into, whatever a dialog granted.
  granted_.insert("/dev/full");
  EXPECT_EQ(write_file_chunk("/dev/full", "x", true, access_).error(), "Failed to open file: not a regular file");
}

}  // namespace
}  // namespace vantelor
