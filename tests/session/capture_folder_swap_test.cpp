// Commands on a capture folder that is renamed away and replaced by a link to a
// folder outside the recordings root, over and over, while they run: each command
// answers, and nothing outside the root is created, read or removed.
#include "edits/edit_fixture.h"
#include "process/child_process.h"
#include "session/capture_folder.h"
#include "support/core_process.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

// Every name below `folder`, with each file's size: what a write, rename or removal
// outside the root would change.
std::set<std::string> tree_of(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const auto size = it->is_regular_file(ec) ? std::to_string(it->file_size(ec)) : "dir";
    names.insert(it->path().lexically_relative(folder).string() + " " + size);
  }
  return names;
}

// A child given a held folder by its descriptor's path reaches that folder, not
// whatever now stands at its old name, and what it makes there is the user's alone.
TEST(HeldCaptureFolder, AChildWritesThroughTheDescriptorAndPrivately) {
  const fs::path root = make_temp_dir("vantelor-held-");
  fs::create_directories(root / "cap");
  auto held = CaptureFolder::open(root, "cap");
  ASSERT_TRUE(held) << held.error();
  fs::rename(root / "cap", root / "cap.away");
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "cap");
  const ProbeResult r = run_probe("/bin/sh", {"-c", "echo x > " + held->file("made").string()});
  EXPECT_TRUE(r.exit.success()) << r.err;
  EXPECT_TRUE(fs::exists(root / "cap.away" / "made"));
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
  struct stat st {};
  ASSERT_EQ(::stat((root / "cap.away" / "made").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(held->shown_path(held->file("made")), root / "cap" / "made");
  EXPECT_FALSE(held->still_in_place());
  fs::remove_all(root);
}

class SwappedCaptureFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core_.started()) << core_.log();
    folder_ = core_.recordings() / "swap";
    away_ = core_.recordings() / "swap.away";
    outside_ = core_.home() / "outside";
    make_quadrant_video(folder_ / "recording.mp4", 64, 64, 1.0);
    // What a read that followed the link would find: a longer video, a failure
    // marker and key data the capture itself does not have.
    make_quadrant_video(outside_ / "recording.mp4", 64, 64, 3.0);
    write_file(outside_ / "error.json", R"({"phase":"stop","message":"outside","timestamp":1})");
    write_file(outside_ / "cursor_data.json", R"([{"timestamp":0,"x":7,"y":7,"button_pressed":false}])");
    const ProbeResult still = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=32x32", "-frames:v", "1", "-f", "image2",
                                          "-y", (core_.home() / "still.png").string()});
    ASSERT_TRUE(still.exit.success()) << still.err;
    outside_before_ = tree_of(outside_);
  }

  void put_link() {
    fs::rename(folder_, away_);
    fs::create_directory_symlink(outside_, folder_);
  }
  void take_link() {
    fs::remove(folder_);
    fs::rename(away_, folder_);
  }

  // The commands that read from or write into the folder, with what each must never
  // answer: anything that only the folder outside holds.
  void run_commands() {
    const Json id{{"recordingId", "swap"}};
    auto check = [&](const char* name, const Json& args) {
      const HttpReply r = core_.invoke(name, args);
      EXPECT_TRUE(r.status == 200 || r.status == 400) << name << " " << r.status << " " << r.body;
      EXPECT_EQ(r.body.find("outside"), std::string::npos) << name << " " << r.body;
      return r;
    };
    check("trim_video", {{"recordingId", "swap"}, {"startTime", 0.0}, {"endTime", 0.5}});
    check("split_video", {{"recordingId", "swap"}, {"splitPoints", {0.5}}});
    check("generate_thumbnail", id);
    check("import_custom_wallpaper", {{"recordingId", "swap"}, {"srcPath", (core_.home() / "still.png").string()}});
    const HttpReply info = check("get_recording_info", id);
    if (info.status == 200) {
      EXPECT_LT(info.json()["duration"].get<double>(), 2.0) << info.body;
    }
    const HttpReply failed = check("is_recording_marked_failed", id);
    if (failed.status == 200) {
      EXPECT_EQ(failed.body, "false");
    }
    const HttpReply cursor = check("load_cursor_data", id);
    if (cursor.status == 200) {
      EXPECT_EQ(cursor.json()["snapshots"].size(), 0u) << cursor.body;
    }
    check("analyze_cursor", id);
    check("load_keyboard_data", id);
    check("get_recording_duration", id);
  }

  CoreProcess core_;
  fs::path folder_, away_, outside_;
  std::set<std::string> outside_before_;
};

TEST_F(SwappedCaptureFolder, ALinkInThePlaceOfTheFolderIsRefusedByEveryCommand) {
  put_link();
  const Json id{{"recordingId", "swap"}};
  const std::pair<const char*, Json> cases[] = {
      {"trim_video", {{"recordingId", "swap"}, {"startTime", 0.0}, {"endTime", 0.5}}},
      {"generate_thumbnail", id},
      {"get_recording_info", id},
      {"get_recording_duration", id},
      {"is_recording_marked_failed", id},
      {"load_cursor_data", id},
      {"load_keyboard_data", id},
      {"import_custom_wallpaper", {{"recordingId", "swap"}, {"srcPath", (core_.home() / "still.png").string()}}},
  };
  for (const auto& [name, args] : cases) {
    const HttpReply r = core_.invoke(name, args);
    EXPECT_EQ(r.status, 400) << name << " " << r.body;
    EXPECT_NE(r.body.find("Failed to open recording folder: "), std::string::npos) << name << " " << r.body;
  }
  // analyze_cursor keeps its one sentence for every capture without cursor data.
  EXPECT_EQ(core_.invoke("analyze_cursor", id).status, 400);
  EXPECT_EQ(tree_of(outside_), outside_before_);
  take_link();
}

TEST_F(SwappedCaptureFolder, ALinkSwappedInAndOutWhileCommandsRunLeadsNothingOut) {
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop) {
      put_link();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      take_link();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++swaps;
    }
  });
  for (int round = 0; round < 6; ++round) run_commands();
  stop = true;
  swapper.join();
  EXPECT_GT(swaps.load(), 6);
  EXPECT_EQ(tree_of(outside_), outside_before_);
  // The capture's own folder holds no work folder or temporary left behind.
  for (const std::string& entry : tree_of(folder_)) {
    EXPECT_EQ(entry.find(".edit-"), std::string::npos) << entry;
    EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
  }
  EXPECT_TRUE(fs::exists(folder_ / "recording.mp4"));
}

}  // namespace
}  // namespace vantelor::test
