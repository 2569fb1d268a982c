// The command surface as the front end's type map reads it: the names the table
// really has, and record fields whose kinds and optionality are the decoders' own.
#include "commands/surface_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace vantelor {
namespace {

const Json& surface() {
  static const Json tables = command_surface_tables();
  return tables;
}

const Json* field_of(const std::string& record, const std::string& key) {
  for (const Json& f : surface()["records"][record]["fields"]) {
    if (f["key"] == key) return &f;
  }
  return nullptr;
}

TEST(CommandSurface, NamesEveryRegisteredCommandOnceAndTheRefusedOnesAmongThem) {
  const auto names = surface()["commands"].get<std::vector<std::string>>();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  const std::set<std::string> all(names.begin(), names.end());
  for (const char* name : {"start_recording", "plugin:window|show", "plugin:app|api_base", "test:windows"}) {
    EXPECT_TRUE(all.count(name)) << name;
  }
  const auto refused = surface()["refused"].get<std::vector<std::string>>();
  for (const auto& name : refused) EXPECT_TRUE(all.count(name)) << name;
  const std::set<std::string> refusing(refused.begin(), refused.end());
  EXPECT_TRUE(refusing.count("plugin:os|locale"));
  EXPECT_FALSE(refusing.count("plugin:window|show"));
  EXPECT_FALSE(refusing.count("start_recording"));
}

struct FieldCase {
  const char* record;
  const char* key;
  const char* type;  // the JSON text of the printed type
  bool required;
};

// One row per rule: plain and optional members of a record, a field of fixed texts,
// a key left out when absent; the export records' Required, TextDefaulted,
// ListDefaulted and OptionalDefaulted fields.
TEST(CommandSurface, PrintsEachFieldWithTheKindAndOptionalityItsDecoderHas) {
  const FieldCase cases[] = {
      {"RecordingOptions", "capture_mode", R"("string")", true},
      {"RecordingOptions", "target_monitor", R"({"optional":"usize"})", false},
      {"RecordingOptions", "capture_area", R"({"optional":{"record":"CaptureArea"}})", false},
      {"RecordingOptions", "fps", R"("u32")", true},
      {"ExportSpeedRegion", "speed", R"("f64")", true},
      {"ExportSpeedRegion", "id", R"("string")", false},
      {"AudioEditOptions", "trim_regions", R"({"list":{"record":"TrimRegion"}})", true},
      {"AudioEditOptions", "volume_segments", R"({"list":{"record":"VolumeSegment"}})", false},
      {"AudioEditOptions", "outro_bgm", R"({"optional":{"record":"OutroBgmConfig"}})", false},
      {"SegmentMapping", "timelineStart", R"("f64")", true},
      {"DialogFilter", "extensions", R"({"list":"string"})", true},
      {"AudioDevice", "is_default", R"("boolean")", true},
      {"WhisperModelStatus", "path", R"({"optional":"string"})", false},
      {"WhisperModelStatus", "size_bytes", R"("u64")", true},
      {"RecordingEntry", "status", R"({"one_of":["ready","failed"]})", true},
      {"RecordingEntry", "thumbnail_path", R"({"optional":"string"})", false},
      {"CaptureWindowInfo", "icon", R"("string")", false},
      {"CaptureWindowInfo", "hwnd", R"("i64")", true},
      {"TranscriptionResult", "segments", R"({"list":{"record":"TranscriptionSegment"}})", true},
  };
  for (const FieldCase& c : cases) {
    const Json* f = field_of(c.record, c.key);
    ASSERT_NE(f, nullptr) << c.record << "." << c.key;
    EXPECT_EQ((*f)["type"].dump(), c.type) << c.record << "." << c.key;
    EXPECT_EQ((*f)["required"], c.required) << c.record << "." << c.key;
  }
  // Two records share a wire name; the map keeps them apart by their C++ names.
  EXPECT_EQ(surface()["records"]["ExportSpeedRegion"]["wire_name"], "SpeedRegion");
  EXPECT_EQ(surface()["records"]["SpeedRegion"]["wire_name"], "SpeedRegion");
}

struct ArgumentCase {
  const char* command;
  const char* printed;  // the JSON text of the command's printed arguments
};

// A plain key, optional keys, bytes read in place inside a tuple list, a record, the
// raw body, a window operation's target, and a command that reads nothing.
TEST(CommandSurface, PrintsTheArgumentsEachCommandDeclares) {
  const ArgumentCase cases[] = {
      {"stop_recording", R"({"raw":false,"fields":[{"key":"recordingId","type":"string","required":true}]})"},
      {"write_encoded_chunks_batch",
       R"({"raw":false,"fields":[{"key":"chunks","type":{"list":{"tuple":["bytes","boolean"]}},"required":true},)"
       R"({"key":"sessionId","type":{"optional":"string"},"required":false}]})"},
      {"start_recording",
       R"({"raw":false,"fields":[{"key":"options","type":{"record":"RecordingOptions"},"required":true}]})"},
      {"append_webcam_chunk", R"({"raw":true,"fields":[]})"},
      {"plugin:window|show",
       R"({"raw":false,"fields":[{"key":"label","type":{"optional":"string"},"required":false}]})"},
      {"exit_app", R"({"raw":false,"fields":[]})"},
  };
  for (const ArgumentCase& c : cases) {
    EXPECT_EQ(surface()["arguments"][c.command].dump(), c.printed) << c.command;
  }
  const auto names = surface()["commands"].get<std::vector<std::string>>();
  EXPECT_EQ(surface()["arguments"].size(), names.size());
}

}  // namespace
}  // namespace vantelor
