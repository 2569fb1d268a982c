#include "base/url_codec.h"
#include "session/capture_options.h"
#include "session/failure_marker.h"
#include "session/recording_ids.h"
#include "session/webcam_upload.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

TEST(FolderLabel, TitlesAndModes) {
  EXPECT_EQ(build_folder_label("My App – Notes 2.0 (beta)"), "My_App__Notes_20_beta");
  EXPECT_EQ(folder_label_for("windows_window", std::string("!!!?–."), std::nullopt), "Window");
  EXPECT_EQ(folder_label_for("window", std::string(100, 'a'), std::nullopt), std::string(80, 'a'));
  std::string letters;
  for (int i = 0; i < 90; ++i) letters += "é";
  EXPECT_EQ(folder_label_for("window", letters, std::nullopt), take_first_chars(letters, 80));
  EXPECT_EQ(take_first_chars(letters, 80).size(), 160u);
  EXPECT_EQ(folder_label_for("macos_window", std::nullopt, std::nullopt), "Window");
  EXPECT_EQ(folder_label_for("macos_window", std::nullopt, std::string("Écran 1")), "Écran_1");
  EXPECT_EQ(folder_label_for("screen", std::nullopt, std::nullopt), "Recording");
  EXPECT_EQ(folder_label_for("custom_area", std::nullopt, std::nullopt), "Area");
  EXPECT_EQ(folder_label_for("fullscreen", std::nullopt, std::nullopt), "Monitor");
  EXPECT_EQ(folder_label_for("Monitor", std::nullopt, std::nullopt), "Recording");
}

TEST(RecordingIdAllocation, TakenNamesGetNumberedThenRandom) {
  const fs::path root = fs::temp_directory_path() / ("vantelor-ids-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::time_t now = 1772719629;  // a fixed second
  const std::string base = format_local_timestamp(now) + ",_Area";
  EXPECT_EQ(allocate_recording_id(root, "Area", now), base);
  std::ofstream(root / base) << "a file also takes the name";
  EXPECT_EQ(allocate_recording_id(root, "Area", now), base + "_(2)");
  fs::create_directory(root / (base + "_(2)"));
  EXPECT_EQ(allocate_recording_id(root, "Area", now), base + "_(3)");
  for (int n = 3; n <= 999; ++n) fs::create_directory(root / (base + "_(" + std::to_string(n) + ")"));
  const std::string uuid = allocate_recording_id(root, "Area", now);
  EXPECT_EQ(uuid.size(), 36u);
  EXPECT_EQ(uuid[14], '4');
  fs::remove_all(root);
}

std::vector<MonitorInfo> two_monitors() {
  MonitorInfo left{0, "DP-1", -1920, 0, 1920, 1080, false, 11, 1.0};
  MonitorInfo main{1, "DP-2", 0, 0, 1920, 1080, true, 22, 1.0};
  return {left, main};
}

RecordingOptions options_for(const std::string& mode) {
  RecordingOptions o;
  o.capture_mode = mode;
  o.fps = 30;
  return o;
}

TEST(TargetResolution, MonitorsAreasAndWindows) {
  CaptureWindowInfo a{"Notes", "x", 5, 10, 20, 300, 200, std::nullopt};
  CaptureWindowInfo b{"Notes", "x", 6, 50, 60, 100, 100, std::nullopt};
  TargetLists lists{two_monitors, [&] { return WindowListResult(std::vector<CaptureWindowInfo>{a, b}); }};
  auto text = [&](const RecordingOptions& o) { return resolve_capture_target(o, lists).error(); };

  RecordingOptions m = options_for("monitor");
  m.target_monitor_id = 99;
  m.target_monitor = Usize{0};
  EXPECT_EQ(text(m), "Monitor with display ID 99 not found");  // the index is not tried
  m.target_monitor_id.reset();
  m.target_monitor = Usize{2};
  EXPECT_EQ(text(m), "Monitor at index 2 not found");
  m.target_monitor.reset();
  EXPECT_EQ(text(m), "Monitor not specified (target_monitor_id or target_monitor required)");
  m.target_monitor_id = 11;
  EXPECT_EQ(std::get<ResolvedMonitor>(resolve_capture_target(m, lists).value()).x, -1920);

  RecordingOptions area = options_for("area");
  EXPECT_EQ(text(area), "Capture area not specified");
  area.capture_area = CaptureArea{-100, 0, 300, 100};  // straddles; centre at x = 50
  EXPECT_EQ(std::get<ResolvedArea>(resolve_capture_target(area, lists).value()).display_id, 22u);
  area.capture_area = CaptureArea{-1800, 100, 200, 100};
  auto left = std::get<ResolvedArea>(resolve_capture_target(area, lists).value());
  EXPECT_EQ(left.display_id, 11u);
  const auto target = std::get<AreaTarget>(to_recorder_target(left, "area", std::nullopt));
  EXPECT_EQ(target.monitor.x, -1920);
  area.capture_area = CaptureArea{1000, 2000, 10, 10};
  EXPECT_EQ(text(area), "No monitor contains the selected area");
  area.capture_area = CaptureArea{0, 0, 0xFFFFFFFFu, 2};  // a 64-bit centre, far right of every monitor
  EXPECT_EQ(text(area), "No monitor contains the selected area");

  // The right edge belongs to the monitor on the right.
  EXPECT_EQ(find_monitor_at_point(two_monitors(), 0, 0)->display_id, 22u);
  EXPECT_FALSE(find_monitor_at_point(two_monitors(), 1920, 0));

  RecordingOptions w = options_for("window");
  EXPECT_EQ(text(w), "Window title not specified");
  w.target_window = "notes";
  EXPECT_EQ(text(w), "Window 'notes' not found");
  w.target_window = "Notes";
  const auto first = std::get<ResolvedWindow>(resolve_capture_target(w, lists).value());
  EXPECT_EQ(first.hwnd, 5);
  // Found by title once, then captured by that handle.
  EXPECT_EQ(std::get<WindowByHwndTarget>(to_recorder_target(first, "window", std::nullopt)).hwnd, 5);
  const CursorGeometry g = cursor_geometry(first);
  EXPECT_EQ((std::tuple{g.width, g.height, g.offset_x, g.offset_y}), (std::tuple{300u, 200u, 10, 20}));

  RecordingOptions h = options_for("windows_window");
  EXPECT_EQ(text(h), "Windows HWND not specified");
  h.windows_hwnd = Isize{7};
  EXPECT_EQ(text(h), "Window with HWND 7 not found");
  TargetLists broken{two_monitors, [] { return WindowListResult(fail("BadWindow")); }};
  h.windows_hwnd = Isize{5};
  EXPECT_EQ(resolve_capture_target(h, broken).error(), "Failed to get windows: BadWindow");

  RecordingOptions full = options_for("fullscreen");
  full.target_monitor_id = 11;
  auto fallback = resolve_capture_target(full, lists).value();
  EXPECT_TRUE(std::holds_alternative<PrimaryMonitorTarget>(to_recorder_target(fallback, "fullscreen", std::nullopt)));
  EXPECT_EQ(cursor_geometry(fallback).width, 1920u);
}

TEST(FailureMarker, WrittenFormAndReading) {
  using namespace std::chrono;
  const auto at = system_clock::time_point(seconds(1772719629));
  EXPECT_EQ(format_failed_at(at), "2026-03-05T14:07:09+00:00");
  EXPECT_EQ(format_failed_at(at + milliseconds(250)), "2026-03-05T14:07:09.250+00:00");
  EXPECT_EQ(format_failed_at(at + microseconds(1)), "2026-03-05T14:07:09.000001+00:00");
  EXPECT_EQ(format_failed_at(at + nanoseconds(7)), "2026-03-05T14:07:09.000000007+00:00");
  EXPECT_EQ(recording_error_to_json({"a \"b\"\n€", "t", "encoding"}),
            "{\n  \"message\": \"a \\\"b\\\"\\n€\",\n  \"failed_at\": \"t\",\n  \"phase\": \"encoding\"\n}");

  const fs::path folder = fs::temp_directory_path() / ("vantelor-marker-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  EXPECT_FALSE(read_failure_marker(folder).present);
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"{}", std::nullopt},
      {R"({"message":"m","failed_at":"t","phase":3})", std::nullopt},
      {R"({"message":"m","failed_at":"t","phase":"p","extra":1})", "m"},
      {R"({"message":"m","message":"n","failed_at":"t","phase":"p"})", std::nullopt},
      {R"({"message":"m","failed_at":"t","phase":"p"} x)", std::nullopt},
      {"{\"message\":\"\xff\",\"failed_at\":\"t\",\"phase\":\"p\"}", std::nullopt},
  };
  for (const auto& [text, message] : cases) {
    std::ofstream(folder / "error.json", std::ios::trunc) << text;
    const FailureMarker marker = read_failure_marker(folder);
    EXPECT_TRUE(marker.present) << text;
    EXPECT_EQ(marker.message, message) << text;
  }
  write_failure_marker(folder, "encoding", "Failed to finalize encoding: boom");
  EXPECT_EQ(read_failure_marker(folder).message, "Failed to finalize encoding: boom");
  EXPECT_FALSE(fs::exists(folder / "error.json.tmp"));
  fs::remove_all(folder);
}

TEST(UnfinishedRecording, TopLevelBoxWalk) {
  const fs::path folder = fs::temp_directory_path() / ("vantelor-moov-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto box = [](std::uint32_t size, const char* type, std::size_t body) {
    std::string b = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return b + type + std::string(body, '\0');
  };
  auto inspect = [&](const std::string& bytes) {
    std::ofstream(folder / "recording.mp4", std::ios::trunc | std::ios::binary) << bytes;
    return inspect_unfinished_recording(folder).has_value();
  };
  EXPECT_FALSE(inspect(""));  // no metadata.msgpack: never inspected
  std::ofstream(folder / "metadata.msgpack") << "x";
  EXPECT_TRUE(inspect(""));
  EXPECT_TRUE(inspect(box(16, "ftyp", 8) + box(12, "mdat", 4)));
  EXPECT_FALSE(inspect(box(16, "ftyp", 8) + box(12, "mdat", 4) + box(8, "moov", 0)));
  EXPECT_TRUE(inspect(box(16, "ftyp", 8) + box(40, "moov", 4)));
  EXPECT_TRUE(inspect(box(0, "moov", 8)));
  EXPECT_TRUE(inspect(box(16, "ftyp", 8) + box(5, "free", 0)));
  std::string large = box(1, "mdat", 0) + std::string("\0\0\0\0\0\0\0\x18", 8) + std::string(8, '\0');
  EXPECT_FALSE(inspect(large + box(8, "moov", 0)));
  fs::remove_all(folder);
}

TEST(WebcamUploadPieces, HeadersAndPercentDecoding) {
  EXPECT_EQ(percent_decode_lenient("%C3%A9cran%2b+x%zz%4"), "écran+" "+x%zz%4");
  const std::map<std::string, std::string> headers = {{"x-recording-id", "caf\xc3\xa9"}, {"x-ok", "a\tb"}};
  EXPECT_EQ(read_required_header(headers, "x-recording-id").error(),
            "Invalid x-recording-id header: failed to convert header to a str");
  EXPECT_EQ(read_required_header(headers, "x-ok").value(), "a\tb");
  EXPECT_EQ(parse_chunk_offset("18446744073709551615").value(), UINT64_MAX);
}

}  // namespace
}  // namespace vantelor
