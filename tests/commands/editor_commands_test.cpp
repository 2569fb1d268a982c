// analyze_cursor, load_cursor_data and load_keyboard_data through the real core's
// transport, on capture folders written by the metadata writer.
#include "autozoom/fixtures.h"
#include "metadata/metadata_file.h"
#include "support/core_process.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

namespace vantelor::test {
namespace {

const char* kNoCursorData = "No cursor data found. This recording may not have cursor tracking enabled.";
const char* kDefaultData =
    R"({"metadata":{"video_width":1920,"video_height":1080,"capture_width":1920,"capture_height":1080,)"
    R"("capture_offset_x":0,"capture_offset_y":0},"snapshots":[]})";

// Moving fast, braking at 0.5 s, resting, then a press at 2.6 s after settling.
Track settle_then_click() {
  Track t;
  t.at(0, 100, 100).move(4, 0.1, 50, 0).move(1, 0.1, 2, 0).rest(20, 0.1).press(0.1).release(0.1).rest(80, 0.1);
  return t;
}

RecordingMetadataV2 metadata_of(const std::vector<CursorSnapshot>& samples, bool keyboard) {
  RecordingMetadataV2 v;
  v.recording = {1280, 720, 2560, 1440, 0, 0, 30, samples.back().timestamp, {}, "v2", "monitor"};
  v.cursor.type_map = {"arrow"};
  v.cursor.initial = {samples[0].x, samples[0].y, samples[0].button_pressed, 0};
  for (std::size_t i = 1; i < samples.size(); ++i) {
    v.cursor.changes.push_back({samples[i].timestamp, samples[i].x, samples[i].y, samples[i].button_pressed, {}});
  }
  if (keyboard) {
    v.keyboard = KeyboardData{{{1.5, "KeyA", KeyEventType::Down, KeyModifiers{true, false, false, false}},
                               {1.6, "KeyA", KeyEventType::Up, std::nullopt}}};
  }
  return v;
}

std::string legacy_list(const std::vector<CursorSnapshot>& samples) {
  std::string out = "[";
  for (const auto& s : samples) {
    if (out.size() > 1) out += ",";
    out += fmt::format(R"({{"timestamp":{},"x":{},"y":{},"button_pressed":{}}})", s.timestamp, s.x, s.y,
                       s.button_pressed);
  }
  return out + "]";
}

class EditorCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    core_ = new CoreProcess();
    const auto root = core_->recordings();
    auto folder = [&](const std::string& id) {
      std::filesystem::create_directories(root / id);
      return root / id;
    };
    auto write = [](const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; };
    ASSERT_TRUE(write_metadata_file(folder("v2"), metadata_of(settle_then_click(), true)).ok());
    ASSERT_TRUE(write_metadata_file(folder("nokeys"), metadata_of(settle_then_click(), false)).ok());
    RecordingMetadataV2 empty_keys = metadata_of(settle_then_click(), false);
    empty_keys.keyboard = KeyboardData{};
    ASSERT_TRUE(write_metadata_file(folder("emptykeys"), empty_keys).ok());
    write(folder("legacy") / "cursor_data.json", legacy_list(settle_then_click()));
    write(folder("corrupt") / "metadata.msgpack", "\x85\xa7version\x02");
    write(root / "corrupt" / "cursor_data.json", legacy_list(settle_then_click()));
    folder("none");
    // A capture whose only cursor record is damaged: cut short, and not a map at all.
    write(folder("cut") / "metadata.msgpack", "\x85\xa7version\x02");
    write(folder("notmap") / "metadata.msgpack", "\x93\x01\x02\x03");
    write(folder("single") / "cursor_data.json", R"([{"timestamp":1.0,"x":5,"y":5,"button_pressed":true}])");
    Track zero;
    zero.at(0, 10, 10).move(20, 0, 0, 0).press(0).release(0);
    write(folder("zero") / "cursor_data.json", legacy_list(zero));
    write(folder("nan") / "cursor_data.json", R"([{"timestamp":NaN,"x":5,"y":5,"button_pressed":false}])");
    write(folder("huge") / "cursor_data.json",
          R"([{"timestamp":0,"x":1e12,"y":5,"button_pressed":false},{"timestamp":1,"x":5,"y":5,"button_pressed":true}])");
    Track extremes;
    extremes.at(0, 2147483647, -2147483647 - 1).rest(5, 0.5).move(1, 0.1, -2147483647, 2147483647).press(0.1).rest(40, 0.1);
    write(folder("extremes") / "cursor_data.json", legacy_list(extremes));
    std::vector<CursorSnapshot> shuffled = settle_then_click().samples();
    std::reverse(shuffled.begin() + 10, shuffled.end());
    write(folder("unordered") / "cursor_data.json", legacy_list(shuffled));
    // Readable data beside the capture folders: a path outside one must never reach it.
    write(root / "cursor_data.json", legacy_list(settle_then_click()));
  }
  static void TearDownTestSuite() {
    delete core_;
    core_ = nullptr;
  }
  static Json call(const std::string& name, const std::string& id, int* status = nullptr) {
    const HttpReply reply = core_->invoke(name, {{"recordingId", id}});
    if (status) *status = reply.status;
    return reply.json();
  }
  static CoreProcess* core_;
};
CoreProcess* EditorCommands::core_ = nullptr;

TEST_F(EditorCommands, SuggestsZoomsFromTheMetadataFile) {
  ASSERT_TRUE(core_->started()) << core_->log();
  int status = 0;
  const Json regions = call("analyze_cursor", "v2", &status);
  EXPECT_EQ(status, 200);
  // The click after settling outweighs the stop and the long rest, which lie
  // too close to it to be kept as well; 32-bit values in their own shortest text.
  EXPECT_EQ(regions.dump(), R"([{"start_time":1.9000000000000006,"end_time":5.100000000000001,"target_x":302.0,)"
                            R"("target_y":100.0,"zoom_level":1.5999999}])");
  EXPECT_TRUE(core_->wait_for_log("Analyzing cursor for recording: v2"));
  EXPECT_TRUE(core_->wait_for_log("Loaded 108 cursor positions (video: 1280x720)"));
  EXPECT_TRUE(core_->wait_for_log("vantelor_lib::commands::editor"));
  EXPECT_TRUE(core_->wait_for_log("🎬 Luxury Auto-Zoom Engine v2.0 analyzing 108 cursor positions (video: 1280x720)"));
  EXPECT_TRUE(core_->wait_for_log("Generated 1 zoom regions from cursor analysis"));
  // The same files give the same answer.
  EXPECT_EQ(call("analyze_cursor", "v2"), regions);
}

TEST_F(EditorCommands, AnalysisAnswersAndFailures) {
  struct Case {
    const char* id;
    int status;
    std::string answer;  // JSON
  };
  const std::string none = std::string("\"") + kNoCursorData + "\"";
  const Case cases[] = {
      {"none", 400, none}, {"single", 200, "[]"}, {"zero", 200, "[]"}, {"nan", 400, none}, {"huge", 400, none},
  };
  for (const Case& c : cases) {
    int status = 0;
    EXPECT_EQ(call("analyze_cursor", c.id, &status), Json::parse(c.answer)) << c.id;
    EXPECT_EQ(status, c.status) << c.id;
  }
  EXPECT_TRUE(core_->wait_for_log("Failed to load cursor data for none: No cursor data found in "));
}

TEST_F(EditorCommands, HostileIdsAreRefusedBeforeAnyFileIsRead) {
  const std::string invalid = "Invalid recording ID: contains invalid characters";
  const std::string dot = "Invalid recording ID: cannot start with a dot";
  const std::pair<const char*, std::string> cases[] = {
      {"..", invalid}, {"a/../v2", invalid}, {"/", invalid}, {"..\\v2", invalid},
      {".", dot},      {".v2", dot},         {"", "Recording ID cannot be empty"},
  };
  auto lookups = [] {
    const std::string log = core_->log();
    int n = 0;
    for (auto at = log.find("Looking for cursor data in:"); at != std::string::npos;
         at = log.find("Looking for cursor data in:", at + 1)) {
      ++n;
    }
    return n;
  };
  const int before = lookups();
  for (const auto& [id, text] : cases) {
    for (const char* command : {"analyze_cursor", "load_cursor_data", "load_keyboard_data"}) {
      int status = 0;
      EXPECT_EQ(call(command, id, &status), text) << command << " " << id;
      EXPECT_EQ(status, 400) << command << " " << id;
    }
  }
  // One readable capture after them: its lookup is the only new one.
  call("load_cursor_data", "single");
  EXPECT_TRUE(wait_until([&] { return lookups() > before; }, std::chrono::seconds(5)));
  EXPECT_EQ(lookups(), before + 1);
}

TEST_F(EditorCommands, LegacyAndDamagedCapturesStillAnalyse) {
  // A bare list of samples is analysed at the default 1920 x 1080.
  const Json legacy = call("analyze_cursor", "legacy");
  ASSERT_EQ(legacy.size(), 1u) << legacy;
  EXPECT_TRUE(core_->wait_for_log("Loaded 108 cursor positions (video: 1920x1080)"));
  // A damaged metadata file falls back to the legacy file beside it.
  EXPECT_EQ(call("analyze_cursor", "corrupt"), legacy);
  EXPECT_TRUE(core_->wait_for_log("Failed to load V2 metadata from "));
  for (const char* id : {"extremes", "unordered"}) {
    int status = 0;
    const Json regions = call("analyze_cursor", id, &status);
    ASSERT_EQ(status, 200) << id << regions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
      EXPECT_LT(regions[i]["start_time"].get<double>(), regions[i]["end_time"].get<double>()) << id;
      if (i > 0) {
        EXPECT_GT(regions[i]["start_time"], regions[i - 1]["end_time"]) << id;
      }
    }
  }
}

TEST_F(EditorCommands, CursorDataReplyAndItsDefault) {
  const Json v2 = call("load_cursor_data", "v2");
  EXPECT_EQ(v2["metadata"].dump(), R"({"video_width":1280,"video_height":720,"capture_width":2560,)"
                                   R"("capture_height":1440,"capture_offset_x":0,"capture_offset_y":0,)"
                                   R"("editor_version":"v2","capture_mode":"monitor"})");
  ASSERT_EQ(v2["snapshots"].size(), 108u);
  EXPECT_EQ(v2["snapshots"][0].dump(),
            R"({"timestamp":0.0,"x":100,"y":100,"button_pressed":false,"cursor_type":"arrow"})");
  EXPECT_TRUE(core_->wait_for_log(
      "Loaded 108 cursor positions for recording v2 (video: 1280x720, capture: 2560x1440)"));
  // Every loader failure answers the default record.
  for (const char* id : {"none", "nan", "huge"}) {
    int status = 0;
    EXPECT_EQ(call("load_cursor_data", id, &status).dump(), kDefaultData) << id;
    EXPECT_EQ(status, 200);
  }
  EXPECT_TRUE(core_->wait_for_log("No cursor data found for recording none: No cursor data found in "));
  EXPECT_TRUE(core_->wait_for_log(". Returning empty data."));
  const Json legacy = call("load_cursor_data", "corrupt");
  EXPECT_EQ(legacy["snapshots"].size(), 108u);
  // A metadata file that is there but cannot be read is a failure with its cause,
  // worded as the keyboard reader words it, never an empty track of made-up size.
  for (const char* id : {"cut", "notmap"}) {
    int damaged_status = 0;
    const Json damaged = call("load_cursor_data", id, &damaged_status);
    EXPECT_EQ(damaged_status, 400) << id << damaged;
    ASSERT_TRUE(damaged.is_string()) << id << damaged;
    EXPECT_EQ(damaged.get<std::string>().rfind("Failed to parse metadata.msgpack: ", 0), 0u) << damaged;
    EXPECT_GT(damaged.get<std::string>().size(), std::string("Failed to parse metadata.msgpack: ").size());
  }
  EXPECT_FALSE(legacy["metadata"].contains("editor_version"));
  int status = 0;
  EXPECT_EQ(call("load_cursor_data", "..", &status), "Invalid recording ID: contains invalid characters");
  EXPECT_EQ(status, 400);
}

TEST_F(EditorCommands, KeyboardDataOnlyFromTheMetadataFile) {
  EXPECT_EQ(call("load_keyboard_data", "v2").dump(),
            R"({"events":[{"t":1.5,"key":"KeyA","type":"down","modifiers":{"shift":true}},)"
            R"({"t":1.6,"key":"KeyA","type":"up"}]})");
  EXPECT_TRUE(core_->wait_for_log("Loaded 2 keyboard events for recording v2"));
  EXPECT_EQ(call("load_keyboard_data", "emptykeys").dump(), R"({"events":[]})");
  EXPECT_EQ(call("load_keyboard_data", "nokeys"), nullptr);
  EXPECT_TRUE(core_->wait_for_log("No keyboard data in metadata for recording nokeys"));
  // Never the legacy file, whether the metadata file is missing or damaged.
  EXPECT_EQ(call("load_keyboard_data", "legacy"), nullptr);
  EXPECT_TRUE(core_->wait_for_log("No metadata.msgpack found for recording legacy, no keyboard data available"));
  int status = 0;
  const Json damaged = call("load_keyboard_data", "corrupt", &status);
  EXPECT_EQ(status, 400);
  EXPECT_EQ(damaged.get<std::string>().rfind("Failed to parse metadata.msgpack: ", 0), 0u) << damaged;
  EXPECT_EQ(call("load_keyboard_data", ".v2", &status), "Invalid recording ID: cannot start with a dot");
}

TEST_F(EditorCommands, ZoomRegionsAreReadAsObjectsOrFiveValues) {
  struct Case {
    const char* regions;
    const char* answer;
  };
  const Case cases[] = {
      {R"([[1, 4, 960, 540, 1.5]])", "Recording not found: v2"},
      {R"([{"start_time":1,"end_time":4,"target_x":960,"target_y":540,"zoom_level":1.5}])",
       "Recording not found: v2"},
      {R"([[1, 4, 960, 540]])", "invalid args `zoomRegions` for command `apply_zoom`: invalid length 4, expected "
                                "struct ZoomRegion with 5 elements"},
      {R"([[1, 4, 960, 540, 1.5, 0]])",
       "invalid args `zoomRegions` for command `apply_zoom`: invalid length 6, expected fewer elements in array"},
      {R"(["x"])", "invalid args `zoomRegions` for command `apply_zoom`: invalid type: string \"x\", expected "
                   "struct ZoomRegion"},
      {R"([[1, 4, "a", 540, 1.5]])",
       "invalid args `zoomRegions` for command `apply_zoom`: invalid type: string \"a\", expected f32"},
  };
  for (const Case& c : cases) {
    const HttpReply reply = core_->invoke("apply_zoom", {{"recordingId", "v2"}, {"zoomRegions", Json::parse(c.regions)}});
    EXPECT_EQ(reply.json(), c.answer) << c.regions;
  }
}

}  // namespace
}  // namespace vantelor::test
