// A project write that fails half-way, through the real core: the core runs under
// a file size limit, so a write past it stops with EFBIG after part of the bytes
// are on disk, as a disk that fills up during the write does.
#include "support/core_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <set>
#include <sstream>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kFileSizeLimit = 1 << 20;

const char* kRecord =
    R"({"version":"1","recording_id":"full","created_at":"a","updated_at":"b","zoom_regions":[],)"
    R"("speed_regions":[],"trim_regions":[],"quick_trim_start":0,"quick_trim_end":0,)"
    R"("background":{"type":"t","blur_amount":0,"wallpaper_id":"","gradient_index":0,"solid_color":""},)"
    R"("padding":8,"border_radius":0,"cursor":{"show":true,"size":64,"preset_id":""},)"
    R"("motion_blur":{"enabled":false,"strength":0.5,"samples":8,"shutterAngle":180}})";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The limit and the ignored SIGXFSZ are inherited by the core started in this
// scope; without the ignore the signal would end the core instead of failing the write.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_limit_{};
  sighandler_t old_handler_ = SIG_DFL;
};

class ProjectFullDisk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScopedFileSizeLimit limit(kFileSizeLimit);
    core_ = new CoreProcess();
  }
  static void TearDownTestSuite() { delete core_; }
  static CoreProcess* core_;
};
CoreProcess* ProjectFullDisk::core_ = nullptr;

TEST_F(ProjectFullDisk, SaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(core_->started());
  const fs::path dir = core_->recordings() / "full";
  fs::create_directories(dir);
  auto record = Json::parse(kRecord);
  ASSERT_EQ(core_->invoke("save_project", Json{{"recordingId", "full"}, {"projectData", record}}).status, 200);
  const std::string before = read_file(dir / "project.json");

  record["v2"] = std::string(2 * kFileSizeLimit, 'a');
  const auto reply = core_->invoke("save_project", Json{{"recordingId", "full"}, {"projectData", record}});
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.json(), "Failed to write temp project file: File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "project.json"), before);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"project.json"});
}

TEST_F(ProjectFullDisk, ADuplicateWhoseRewriteFailsLeavesNothingBehind) {
  // The copied file fits under the limit; its pretty rewrite, four times longer, does not.
  const fs::path dir = core_->recordings() / "fullsource";
  fs::create_directories(dir);
  auto record = Json::parse(kRecord);
  record["v2"] = Json::array();
  for (int i = 0; i < 200000; ++i) record["v2"].push_back(0);
  std::ofstream(dir / "project.json", std::ios::binary) << record.dump();
  ASSERT_LT(fs::file_size(dir / "project.json"), kFileSizeLimit);
  std::ofstream(dir / "recording.mp4", std::ios::binary) << "video bytes";
  auto before = names_in(core_->recordings());
  before.insert(".staging");  // made by the first duplicate, if not there yet

  const auto reply = core_->invoke("duplicate_recording", Json{{"recordingId", "fullsource"}});
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.json(), "Failed to write project file: File too large (os error 27)");
  EXPECT_EQ(names_in(core_->recordings()), before);
  EXPECT_TRUE(fs::is_empty(core_->recordings() / ".staging"));
  EXPECT_EQ(read_file(dir / "project.json"), record.dump());
}

}  // namespace
}  // namespace vantelor::test
