// save_project, load_project, reset_project and duplicate_recording through the
// real core's transport, on capture folders made here; and writes that fail half-way.
#include "project/rfc3339_time.h"
#include "support/core_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;

const char* kRecord =
    R"({"version":"1","recording_id":"other","created_at":"","updated_at":"x","zoom_regions":[],)"
    R"("speed_regions":[],"trim_regions":[],"quick_trim_start":3,"quick_trim_end":3,)"
    R"("background":{"type":"t","blur_amount":0,"wallpaper_id":"","gradient_index":0,"solid_color":""},)"
    R"("padding":8,"border_radius":0,"cursor":{"show":true,"size":64,"preset_id":""},)"
    R"("motion_blur":{"enabled":false,"strength":0.5,"samples":8,"shutterAngle":180}})";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

class ProjectCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { core_ = new CoreProcess(); }
  static void TearDownTestSuite() { delete core_; }
  fs::path folder(const std::string& id) {
    fs::create_directories(core_->recordings() / id);
    return core_->recordings() / id;
  }
  HttpReply save(const std::string& id, const Json& data) {
    return core_->invoke("save_project", Json{{"recordingId", id}, {"projectData", data}});
  }
  HttpReply load(const std::string& id) { return core_->invoke("load_project", Json{{"recordingId", id}}); }
  static CoreProcess* core_;
};
CoreProcess* ProjectCommands::core_ = nullptr;

TEST_F(ProjectCommands, SaveWritesThePrettyFileAndLoadAnswersTheRecord) {
  ASSERT_TRUE(core_->started());
  const auto dir = folder("saved");
  write_file(dir / "project.json.tmp", "left over");
  auto reply = save("saved", Json::parse(kRecord));
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.body, "null");
  EXPECT_FALSE(fs::exists(dir / "project.json.tmp"));
  const std::string file = read_file(dir / "project.json");
  EXPECT_TRUE(file.starts_with("{\n  \"version\": \"1\",\n  \"recording_id\": \"other\",\n  \"created_at\": \"\",\n"));
  EXPECT_NE(file.find("\"quick_trim_start\": 3.0,"), std::string::npos);
  EXPECT_EQ(file.find("\"updated_at\": \"x\""), std::string::npos);
  EXPECT_TRUE(file.ends_with("}"));
  EXPECT_TRUE(core_->wait_for_log("Project saved: " + (dir / "project.json").string()));

  reply = load("saved");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(reply.body.starts_with(R"({"version":"1","recording_id":"other","created_at":"","updated_at":"20)"));
  EXPECT_NE(reply.body.find(R"("quick_trim_end":3.0,"crop_region":null,)"), std::string::npos) << reply.body;

  // The array form stores the same file, apart from the time.
  std::vector<Json> v;
  const Json record = Json::parse(kRecord);
  for (const auto& [k, value] : record.items()) v.push_back(value);
  const Json as_array = {v[0], v[1], v[2],    v[3],  v[4],  nullptr, nullptr, nullptr, v[5],    v[6],   v[7],
                         v[8], nullptr, v[9], v[10], v[11], v[12],   v[13],   nullptr, nullptr, nullptr};
  ASSERT_EQ(as_array.size(), 21u);
  ASSERT_EQ(save("saved", as_array).status, 200);
}

// A FIFO left under the temporary name would hold the save until a reader came.
TEST_F(ProjectCommands, AFifoUnderTheTemporaryNameDoesNotHoldTheSave) {
  const fs::path dir = folder("fifo");
  ASSERT_EQ(::mkfifo((dir / "project.json.tmp").c_str(), 0600), 0);
  EXPECT_EQ(save("fifo", Json::parse(kRecord)).json(), "Failed to write temp project file: not a regular file");
  EXPECT_FALSE(fs::exists(dir / "project.json"));
  fs::remove(dir / "project.json.tmp");
  EXPECT_EQ(save("fifo", Json::parse(kRecord)).status, 200);
}

TEST_F(ProjectCommands, SaveRefusals) {
  folder("refusals");
  auto bad_padding = Json::parse(kRecord);
  bad_padding["padding"] = 8.0;
  auto reply = save("refusals", bad_padding);
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body.find("invalid args `projectData` for command `save_project`"), std::string::npos) << reply.body;

  reply = save("missing", Json::parse(kRecord));
  EXPECT_EQ(reply.json(), "Recording not found: missing");
  EXPECT_FALSE(fs::exists(core_->recordings() / "missing"));
  EXPECT_EQ(save(".hidden", Json::parse(kRecord)).status, 400);
  EXPECT_FALSE(fs::exists(core_->recordings() / "refusals" / "project.json"));
}

TEST_F(ProjectCommands, DepthUnderProjectDataMatchesTheFileReader) {
  folder("deep");
  auto record = Json::parse(kRecord);
  record["v2"] = Json::parse(nested(126));
  ASSERT_EQ(save("deep", record).status, 200);
  auto reply = load("deep");
  EXPECT_EQ(reply.status, 200) << reply.body;
  record["v2"] = Json::parse(nested(127));
  reply = save("deep", record);
  EXPECT_EQ(reply.status, 400);
  EXPECT_NE(reply.body.find("127"), std::string::npos) << reply.body;
}

// The save stamps updated_at with the clock's nanoseconds, trailing zero groups
// left out: one save in a thousand writes a stamp three digits short, and its text
// is that much shorter. A case that must sit exactly at a size saves again then.
bool stamp_in_full(const std::string& text) {
  const auto at = text.find("\"updated_at\": \"");
  if (at == std::string::npos) return false;
  const auto dot = text.find('.', at);
  const auto digits = text.find_first_not_of("0123456789", dot + 1);
  return dot != std::string::npos && digits - dot - 1 == 9;
}

TEST_F(ProjectCommands, SizeLimitOnSaveAndLoad) {
  const auto dir = folder("sized");
  const auto file = dir / "project.json";
  auto saved_in_full = [&](const Json& record) {
    HttpReply reply = save("sized", record);
    for (int again = 0; again < 5 && reply.status == 200 && !stamp_in_full(read_file(file)); ++again) {
      reply = save("sized", record);
    }
    return reply;
  };
  // Fill v2 with a string so that the pretty text is exactly the limit.
  auto record = Json::parse(kRecord);
  record["v2"] = "";
  ASSERT_EQ(saved_in_full(record).status, 200);
  ASSERT_TRUE(stamp_in_full(read_file(file))) << read_file(file);
  const std::size_t base = read_file(file).size();
  auto at_limit = record;
  at_limit["v2"] = std::string(10485760 - base, 'a');
  auto reply = saved_in_full(at_limit);
  ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 200);
  EXPECT_EQ(fs::file_size(file), 10485760u);
  EXPECT_EQ(load("sized").status, 200);
  record["v2"] = std::string(10485761 - base, 'a');
  reply = save("sized", record);
  // Taken only with a short stamp, a byte under: the limit's file again, then once more.
  for (int again = 0; again < 5 && reply.status == 200; ++again) {
    ASSERT_EQ(saved_in_full(at_limit).status, 200);
    reply = save("sized", record);
  }
  EXPECT_EQ(reply.json(), "Project data exceeds maximum size (10485761 bytes > 10485760 bytes)");
  EXPECT_EQ(fs::file_size(file), 10485760u);

  std::string over = read_file(file);
  over.insert(over.size() - 1, " ");
  write_file(file, over);
  EXPECT_EQ(load("sized").json(), "Project file exceeds maximum size");
}

TEST_F(ProjectCommands, LoadCases) {
  const auto dir = folder("loads");
  auto reply = load("loads");
  EXPECT_EQ(reply.body, "null");
  EXPECT_TRUE(core_->wait_for_log("No project file found for recording: loads"));
  EXPECT_EQ(load("nowhere").body, "null");

  const std::string record = kRecord;
  write_file(dir / "project.json", record.substr(0, record.size() - 1) + R"(,"v2":null,"extra":{"a":[1]}} )");
  reply = load("loads");
  EXPECT_EQ(reply.body.find("extra"), std::string::npos) << reply.body;
  EXPECT_EQ(reply.body.find("v2"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find(R"("updated_at":"x")"), std::string::npos);

  const struct {
    std::string text;
    std::string error;
  } bad[] = {
      {record + "x", "Failed to parse project data: "},
      {"\xEF\xBB\xBF" + record, "Failed to parse project data: "},
      {record.substr(0, record.size() - 1) + R"(,"padding":8})", "Failed to parse project data: duplicate field `padding`"},
      {"\xff" + record, "Failed to read project file: "},
  };
  for (const auto& c : bad) {
    write_file(dir / "project.json", c.text);
    reply = load("loads");
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(reply.json().get<std::string>().starts_with(c.error)) << reply.body;
  }
  fs::remove(dir / "project.json");
  ASSERT_EQ(::mkfifo((dir / "project.json").c_str(), 0644), 0);
  reply = load("loads");  // must not block on the FIFO
  EXPECT_EQ(reply.status, 400);
  fs::remove(dir / "project.json");
}

TEST_F(ProjectCommands, ResetRemovesTheFile) {
  const auto dir = folder("resets");
  EXPECT_EQ(core_->invoke("reset_project", Json{{"recordingId", "resets"}}).body, "null");
  write_file(dir / "project.json", kRecord);
  EXPECT_EQ(core_->invoke("reset_project", Json{{"recordingId", "resets"}}).body, "null");
  EXPECT_FALSE(fs::exists(dir / "project.json"));
  EXPECT_TRUE(core_->wait_for_log("Project reset: " + (dir / "project.json").string()));
}

TEST_F(ProjectCommands, ACaptureFolderThatIsALinkLeadsNowhere) {
  const fs::path outside = make_temp_dir("vantelor-project-outside");
  write_file(outside / "project.json", kRecord);
  fs::create_directories(core_->recordings());
  fs::create_directory_symlink(outside, core_->recordings() / "linked_out");
  const HttpReply saved = save("linked_out", Json::parse(kRecord));
  EXPECT_EQ(saved.status, 400);
  EXPECT_EQ(saved.json().get<std::string>().rfind("Failed to open recording folder: ", 0), 0u) << saved.body;
  const HttpReply loaded = load("linked_out");
  EXPECT_EQ(loaded.status, 400);
  EXPECT_EQ(loaded.json().get<std::string>().rfind("Failed to open recording folder: ", 0), 0u) << loaded.body;
  EXPECT_EQ(core_->invoke("reset_project", Json{{"recordingId", "linked_out"}}).status, 400);
  EXPECT_EQ(read_file(outside / "project.json"), kRecord);
  EXPECT_FALSE(fs::exists(outside / "project.json.tmp"));

  // A project file that is itself a link is not read through; a reset removes the link only.
  const auto dir = folder("file_link");
  fs::create_symlink(outside / "project.json", dir / "project.json");
  EXPECT_EQ(load("file_link").json(), "Failed to read project file: not a regular file");
  EXPECT_EQ(core_->invoke("reset_project", Json{{"recordingId", "file_link"}}).status, 200);
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "project.json")));
  EXPECT_EQ(read_file(outside / "project.json"), kRecord);
  fs::remove_all(outside);
}

TEST_F(ProjectCommands, DuplicateCopiesAndRewrites) {
  const auto dir = folder("source");
  // Captures are 0755; whatever the source's mode, the copy has it too.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  write_file(dir / "recording.mp4", "video bytes");
  write_file(dir / "project.json", kRecord);
  fs::path deep = dir;
  for (int i = 1; i <= 10; ++i) deep /= "d" + std::to_string(i);
  fs::create_directories(deep);
  write_file(deep / "leaf.txt", "leaf");
  fs::create_symlink("/etc/passwd", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);

  auto reply = core_->invoke("duplicate_recording", Json{{"recordingId", "source"}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  const std::string new_id = reply.json().get<std::string>();
  EXPECT_TRUE(new_id.starts_with("source_copy_"));
  const auto copy = core_->recordings() / new_id;
  EXPECT_EQ(fs::status(copy).permissions(), fs::status(dir).permissions());
  EXPECT_EQ(read_file(copy / "recording.mp4"), "video bytes");
  EXPECT_EQ(read_file(copy / fs::relative(deep, dir) / "leaf.txt"), "leaf");
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "pipe")));
  const std::string project = read_file(copy / "project.json");
  EXPECT_NE(project.find("\"recording_id\": \"" + new_id + "\""), std::string::npos) << project;
  EXPECT_EQ(project.find("\"created_at\": \"\""), std::string::npos);
  EXPECT_NE(project.find("\"padding\": 8,"), std::string::npos);
  EXPECT_TRUE(core_->wait_for_log("Skipping symlink during copy: "));
  // No staging folder is left in the recordings root once the copy is in place.
  EXPECT_FALSE(fs::exists(core_->recordings() / ".staging"));

  // A duplicate whose name is taken (as by a second one in the same second)
  // fails and leaves the folder that holds the name alone.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  for (auto t = now; t < now + 5; ++t) folder("source_copy_" + std::to_string(t));
  reply = core_->invoke("duplicate_recording", Json{{"recordingId", "source"}});
  ASSERT_EQ(reply.status, 400);
  const std::string text = reply.json().get<std::string>();
  EXPECT_TRUE(text.starts_with("A recording with name 'source_copy_") && text.ends_with("' already exists")) << text;
  EXPECT_EQ(read_file(copy / "recording.mp4"), "video bytes");
}

TEST_F(ProjectCommands, DuplicateRefusals) {
  const auto dir = folder("toodeep");
  fs::path deep = dir;
  for (int i = 1; i <= 11; ++i) deep /= "d";
  fs::create_directories(deep);
  auto reply = core_->invoke("duplicate_recording", Json{{"recordingId", "toodeep"}});
  EXPECT_EQ(reply.json(), "Directory nesting too deep");
  for (const auto& entry : fs::directory_iterator(core_->recordings())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("toodeep_copy_"));
  }
  EXPECT_FALSE(fs::exists(core_->recordings() / ".staging"));

  fs::create_directories("/tmp/vantelor-dup-target");
  fs::create_symlink("/tmp/vantelor-dup-target", core_->recordings() / "linked");
  EXPECT_EQ(core_->invoke("duplicate_recording", Json{{"recordingId", "linked"}}).json(),
            "Recording is a link and cannot be duplicated: linked");
  fs::remove("/tmp/vantelor-dup-target");
  EXPECT_EQ(core_->invoke("duplicate_recording", Json{{"recordingId", "gone"}}).json(), "Recording not found: gone");

  const std::string long_ok(239, 'a');
  const std::string long_bad(240, 'b');
  folder(long_ok);
  folder(long_bad);
  EXPECT_EQ(core_->invoke("duplicate_recording", Json{{"recordingId", long_ok}}).status, 200);
  reply = core_->invoke("duplicate_recording", Json{{"recordingId", long_bad}});
  EXPECT_EQ(reply.status, 400);
  for (const auto& entry : fs::directory_iterator(core_->recordings())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(long_bad + "_copy_"));
  }
}

TEST_F(ProjectCommands, ListingDuringACopyShowsNeitherStagingNorAHalfCopy) {
  // A large sparse video keeps the copy going long enough to list meanwhile.
  const auto dir = folder("bigcopy");
  constexpr std::uintmax_t kVideoSize = 256u << 20;
  write_file(dir / "recording.mp4", "");
  fs::resize_file(dir / "recording.mp4", kVideoSize);

  std::atomic<bool> finished = false;
  HttpReply duplicated;
  std::thread copier([&] {
    duplicated = core_->invoke("duplicate_recording", Json{{"recordingId", "bigcopy"}});
    finished = true;
  });
  int listed_during_copy = 0;
  auto check_listing = [&] {
    const auto listing = core_->invoke("list_recordings").json();
    for (const auto& entry : listing) {
      const std::string id = entry["id"].get<std::string>();
      EXPECT_FALSE(id.starts_with(".")) << id;
      if (id.starts_with("bigcopy_copy_")) {
        EXPECT_EQ(entry["file_size"].get<std::uintmax_t>(), kVideoSize) << "a half copy is listed";
      }
    }
    return listing;
  };
  while (!finished) {
    check_listing();
    if (!finished) ++listed_during_copy;
  }
  copier.join();
  ASSERT_EQ(duplicated.status, 200) << duplicated.body;
  const std::string new_id = duplicated.json().get<std::string>();
  bool listed = false;
  for (const auto& entry : check_listing()) listed = listed || entry["id"] == new_id;
  EXPECT_TRUE(listed);
  EXPECT_GT(listed_during_copy, 0) << "the copy ended before a listing";
  fs::remove_all(dir);
  fs::remove_all(core_->recordings() / new_id);
}

// A project write that fails half-way: this core runs under a file size limit,
// so a write past it stops with EFBIG after part of the bytes are on disk, as a
// disk that fills up during the write does.
constexpr rlim_t kFileSizeLimit = 1 << 20;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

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
  const auto before = names_in(core_->recordings());

  const auto reply = core_->invoke("duplicate_recording", Json{{"recordingId", "fullsource"}});
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.json(), "Failed to write project file: File too large (os error 27)");
  EXPECT_EQ(names_in(core_->recordings()), before);  // no copy, and no staging folder
  EXPECT_EQ(read_file(dir / "project.json"), record.dump());
}

TEST(ProjectTime, Rfc3339FractionDigits) {
  using namespace std::chrono;
  const sys_days day = 2025y / March / 1;
  const auto base = day + 9h + 30min + 15s;
  EXPECT_EQ(rfc3339_utc(base), "2025-03-01T09:30:15+00:00");
  EXPECT_EQ(rfc3339_utc(base + 123ms), "2025-03-01T09:30:15.123+00:00");
  EXPECT_EQ(rfc3339_utc(base + 123456us), "2025-03-01T09:30:15.123456+00:00");
  EXPECT_EQ(rfc3339_utc(time_point_cast<system_clock::duration>(base + 123456700ns)),
            "2025-03-01T09:30:15.123456700+00:00");
}

}  // namespace
}  // namespace vantelor::test
