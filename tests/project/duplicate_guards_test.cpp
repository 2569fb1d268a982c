// duplicate_recording around a live capture and after a run that was cut short.
#include "session/session_fixture.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

std::vector<std::string> copies_of(const fs::path& root, const std::string& id) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(root)) {
    if (e.path().filename().string().starts_with(id + "_copy_")) found.push_back(e.path().filename());
  }
  return found;
}

TEST(DuplicateGuards, TheCaptureBeingRecordedIsNotCopied) {
  SessionCore s;
  ASSERT_TRUE(s.core.started()) << s.core.log();
  const auto [id, started_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  const HttpReply r = s.core.invoke("duplicate_recording", {{"recordingId", id}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json(), "Recording is in progress: " + id);
  EXPECT_TRUE(copies_of(s.root(), id).empty());

  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  const HttpReply stopped = s.stop(id);
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(s.core.invoke("duplicate_recording", {{"recordingId", id}}).status, 200);
  EXPECT_EQ(copies_of(s.root(), id).size(), 1u);
}

TEST(DuplicateGuards, StagedCopiesOfAnEarlierRunAreRemovedAtStartUp) {
  CoreProcess::Options options;
  options.prepare = [](const fs::path& home) {
    const fs::path staged = home / "Documents" / "Vantelor" / "Recordings" / ".staging" / "copy.ab12cd";
    fs::create_directories(staged);
    std::ofstream(staged / "recording.mp4") << "half a copy";
  };
  CoreProcess core(options);
  ASSERT_TRUE(core.started()) << core.log();
  const fs::path staging = core.recordings() / ".staging";
  EXPECT_TRUE(!fs::exists(staging) || fs::is_empty(staging));
}

// What a kill in the middle of a write leaves in a capture folder goes at the next
// start, so a duplicate never copies it; files of other names, links and folders
// outside the root stay.
TEST(DuplicateGuards, TemporaryFilesOfAnEarlierRunAreRemovedAtStartUp) {
  const fs::path outside = make_temp_dir("outside-temporaries");
  std::ofstream(outside / "project.json.tmp") << "not ours";
  const std::vector<std::string> ours = {"project.json.tmp", "track_sync.json.tmp", "error.json.tmp",
                                         "metadata.msgpack.tmp", "thumbnail.tmp.jpg", "webcam.mp4.tmp",
                                         "recording.mp4.tmp", "tracks.reserve", "webcam_upload.part", "v2-project.json.0123456789ab.tmp",
                                         "backgrounds/custom_1.png.a1b2c3d4e5f6.tmp", "export.partial.mp4",
                                         "out.gif.partial.gif", "sound.partial.m4a",
                                         "export.temp_video.0f8fad5b-d9cb-469f-a165-70867728950e.mp4"};
  const std::vector<std::string> kept = {"project.json", "recording.mp4", "notes.tmp", "project.json.tmp.bak",
                                         "v2-project.json.tmp", "v2-project.json.0123456789AB.tmp",
                                         "webcam_temp.webm", "backgrounds/custom_1.png", "export.mp4", ".partial.mp4",
                                         "export.temp_video.not-a-uuid.mp4", "partial.mp4"};
  CoreProcess::Options options;
  options.prepare = [&](const fs::path& home) {
    const fs::path root = home / "Documents" / "Vantelor" / "Recordings";
    fs::create_directories(root / "cap" / "backgrounds");
    fs::create_directories(root / "cap" / ".edit-Ab12Cd");
    fs::create_directories(root / "cap" / ".gif_segments_0f8fad5b-d9cb-469f-a165-70867728950e");
    for (const auto& name : ours) std::ofstream(root / "cap" / name) << "left by a kill";
    for (const auto& name : kept) std::ofstream(root / "cap" / name) << "kept";
    std::ofstream(root / "cap" / ".edit-Ab12Cd" / "piece_0.mp4") << "a cut-off edit";
    fs::create_symlink(outside / "project.json.tmp", root / "cap" / "capture_in_progress.json.tmp");
    fs::create_directory_symlink(outside, root / "linked");
  };
  CoreProcess core(options);
  ASSERT_TRUE(core.started()) << core.log();
  const fs::path cap = core.recordings() / "cap";
  for (const auto& name : ours) EXPECT_FALSE(fs::exists(cap / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(cap / name)) << name;
  EXPECT_FALSE(fs::exists(cap / ".edit-Ab12Cd"));
  EXPECT_FALSE(fs::exists(cap / ".gif_segments_0f8fad5b-d9cb-469f-a165-70867728950e"));
  EXPECT_TRUE(fs::is_symlink(cap / "capture_in_progress.json.tmp"));
  EXPECT_TRUE(fs::exists(outside / "project.json.tmp"));

  const HttpReply copied = core.invoke("duplicate_recording", {{"recordingId", "cap"}});
  ASSERT_EQ(copied.status, 200) << copied.body;
  EXPECT_FALSE(fs::exists(core.recordings() / copied.json().get<std::string>() / "project.json.tmp"));
  fs::remove_all(outside);
}

}  // namespace
}  // namespace vantelor::test
