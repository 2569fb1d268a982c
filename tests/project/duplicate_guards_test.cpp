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

}  // namespace
}  // namespace vantelor::test
