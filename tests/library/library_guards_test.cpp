// The library around a live capture and with an FFmpeg that lacks its ffprobe.
#include "library/library_fixture.h"

#include <gtest/gtest.h>

namespace vantelor::test {
namespace {

std::string error_of(const HttpReply& r) { return r.json().is_string() ? r.json().get<std::string>() : r.body; }

TEST(LibraryGuards, TheCaptureBeingRecordedIsListedButNeverMovedOrDeleted) {
  SessionCore s;
  ASSERT_TRUE(s.core.started()) << s.core.log();
  const auto [id, started_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  const fs::path video = s.root() / id / "recording.mp4";
  ASSERT_TRUE(wait_until([&] { return fs::exists(video) && fs::file_size(video) > 0; }, std::chrono::seconds(10)));

  // Its video has no moov box yet; that is expected while it is written.
  const Json list = s.core.invoke("list_recordings").json();
  ASSERT_EQ(list.size(), 1u) << list.dump();
  EXPECT_EQ(list[0]["status"], "ready");

  EXPECT_EQ(error_of(s.core.invoke("rename_recording", {{"recordingId", id}, {"newName", "moved"}})),
            "Recording is in progress: " + id);
  EXPECT_EQ(error_of(s.core.invoke("delete_recording", {{"recordingId", id}})), "Recording is in progress: " + id);
  EXPECT_TRUE(fs::exists(video));

  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  const HttpReply stopped = s.stop(id);
  EXPECT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(s.core.invoke("delete_recording", {{"recordingId", id}}).status, 200);
  EXPECT_FALSE(fs::exists(s.root() / id));
}

TEST(LibraryGuards, ThumbnailWithoutFfprobeTakesTheFirstFrame) {
  const fs::path bin = make_temp_dir("vantelor-no-ffprobe");
  fs::create_symlink("/usr/bin/ffmpeg", bin / "ffmpeg");
  CoreProcess core(CoreProcess::Env{{"PATH", bin.string()}});
  ASSERT_TRUE(core.started()) << core.log();
  const fs::path folder = capture_with(core.recordings(), "cap", clips().one_second);
  const HttpReply r = core.invoke("generate_thumbnail", {{"recordingId", "cap"}});
  EXPECT_EQ(r.status, 200) << r.body;
  EXPECT_TRUE(fs::exists(folder / "thumbnail.jpg"));
  EXPECT_TRUE(core.wait_for_log("Video duration: 0s, using seek time: 0.0s"));
  fs::remove_all(bin);
}

}  // namespace
}  // namespace vantelor::test
