// Answers written through their field tables keep the JSON the pages have always
// read: the same keys, in the same order, of the same kinds.
#include "commands/answer_records.h"
#include "commands/commands.h"
#include "platform/capture/synthetic.h"
#include "support/synthetic_app.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(AnswerRecords, WriteTheKeysInTheirOrderWithNullForAnAbsentPath) {
  const std::pair<Json, const char*> cases[] = {
      {to_json_value(AudioDevice{"audio=Mic", "Mic", true, "input"}),
       R"({"id":"audio=Mic","name":"Mic","is_default":true,"device_type":"input"})"},
      {to_json_value(SystemFont{"Noto Sans", "'Noto Sans', sans-serif"}),
       R"({"name":"Noto Sans","family":"'Noto Sans', sans-serif"})"},
      {to_json_value(WhisperModelStatus{"small", false, 487, std::nullopt}),
       R"({"model":"small","installed":false,"size_bytes":487,"path":null})"},
      {to_json_value(ImportedWallpaper{"backgrounds/custom-0123456789ab.png", 2560, 1536, true}),
       R"({"relative_path":"backgrounds/custom-0123456789ab.png","width":2560,"height":1536,"downsampled":true})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written.dump(), expected);
}

// A library item: both nullable keys always there, the status as its text, the
// duration with a point even when whole.
TEST(AnswerRecords, ARecordingEntryWritesEveryKeyAndItsStatusText) {
  const std::pair<RecordingEntry, const char*> cases[] = {
      {RecordingEntry{"one", "/r/one/recording.mp4", 5000, 0.0, 1700000000, std::nullopt, RecordingStatus::Ready,
                      std::nullopt},
       R"({"id":"one","file_path":"/r/one/recording.mp4","file_size":5000,"duration":0.0,"created_at":1700000000,)"
       R"("thumbnail_path":null,"status":"ready","error_message":null})"},
      {RecordingEntry{"two", "/r/two/recording.mp4", 0, 12.5, 1, "/r/two/thumbnail.jpg", RecordingStatus::Failed,
                      "Encoder died"},
       R"({"id":"two","file_path":"/r/two/recording.mp4","file_size":0,"duration":12.5,"created_at":1,)"
       R"("thumbnail_path":"/r/two/thumbnail.jpg","status":"failed","error_message":"Encoder died"})"},
  };
  for (const auto& [entry, expected] : cases) EXPECT_EQ(to_json_value(entry).dump(), expected);
}

TEST(AnswerRecords, TranscriptionSegmentsComeUnderTheirKeyWithTheirIndex) {
  const std::vector<TranscriptionSegment> segments{{0, 120, 2480, "Hello there"}, {2, 3000, 3000, "\xC3\xA9t\xC3\xA9"}};
  EXPECT_EQ(to_json_value(TranscriptionResult{segments}).dump(),
            R"({"segments":[{"index":0,"start_ms":120,"end_ms":2480,"text":"Hello there"},)"
            R"({"index":2,"start_ms":3000,"end_ms":3000,"text":"été"}]})");
  EXPECT_EQ(to_json_value(TranscriptionResult{}).dump(), R"({"segments":[]})");
}

struct CaptureListCommands : test::SyntheticApp {
  CommandTable table = build_command_table();

  std::string answer(const std::string& name) {
    CommandRequest request;
    request.name = name;
    const CommandAnswer a = run_command(*table.find(name), request, app);
    EXPECT_EQ(a.kind, CommandAnswer::Kind::Ok) << a.value.dump();
    return a.value.dump();
  }
};

// A monitor's index is its place in the list; a window without an icon has no
// "icon" key at all.
TEST(AnswerRecords, TheCaptureListsKeepTheirKeysAndLeaveOutAMissingIcon) {
  CaptureListCommands f;
  auto script = std::make_shared<SyntheticCaptureScript>();
  script->windows = {CaptureWindowInfo{"Editor \xE2\x80\x94 notes", "Editor", 42, -8, 30, 640, 480, "iVBORw0KGgo="},
                     CaptureWindowInfo{"Terminal", "", 7, 0, 0, 1, 1, std::nullopt}};
  f.platform.capture = make_synthetic_capture_backend(script);
  EXPECT_EQ(f.answer("get_capture_monitors"),
            R"([{"index":0,"name":"SYNTHETIC-1","width":1920,"height":1080,"x":0,"y":0,"is_primary":true,)"
            R"("display_id":1,"scale_factor":1.0}])");
  const std::string windows =
      R"([{"title":"Editor — notes","class_name":"Editor","hwnd":42,"x":-8,"y":30,"width":640,"height":480,)"
      R"("icon":"iVBORw0KGgo="},{"title":"Terminal","class_name":"","hwnd":7,"x":0,"y":0,"width":1,"height":1}])";
  EXPECT_EQ(f.answer("get_capture_windows"), windows);
  EXPECT_EQ(f.answer("get_windows_windows"), windows);
}

}  // namespace
}  // namespace vantelor
