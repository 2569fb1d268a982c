// The library commands through the real core and its transport, on capture
// folders made of real FFmpeg clips.
#include "library/library_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace vantelor::test {
namespace {

constexpr const char* kUnfinished =
    "The video was never finalized (recording.mp4 has no moov box), so it cannot be played.";

class LibraryCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clips();
    record_file_ = new fs::path(make_temp_dir("vantelor-opener") / "opened.jsonl");
    CoreProcess::Options options;
    options.env = {{"VANTELOR_OPENER_RECORD", record_file_->string()}};
    options.test_control = true;  // to answer file dialogs
    core_ = new CoreProcess(options);
  }
  static void TearDownTestSuite() {
    delete core_;
    fs::remove_all(record_file_->parent_path());
    delete record_file_;
  }
  void SetUp() override {
    ASSERT_TRUE(core_->started()) << core_->log();
    fs::remove_all(root());
    fs::create_directories(root());
    fs::remove(*record_file_);
  }
  static fs::path root() { return core_->recordings(); }
  static HttpReply call(const std::string& name, const Json& args = Json::object()) {
    return core_->invoke(name, args);
  }
  static std::string error_of(const HttpReply& r) {
    return r.status == 400 && r.json().is_string() ? r.json().get<std::string>() : "status " + std::to_string(r.status) + ": " + r.body;
  }
  static std::vector<Json> opened() {
    std::vector<Json> lines;
    std::ifstream in(*record_file_);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }

  static CoreProcess* core_;
  static fs::path* record_file_;
};
CoreProcess* LibraryCommands::core_ = nullptr;
fs::path* LibraryCommands::record_file_ = nullptr;

TEST_F(LibraryCommands, ListsCapturesWithStatusSizeAndOrder) {
  const Clips& c = clips();
  const fs::path ready = capture_with(root(), "2024-05-01_10-20-30,_Ready", c.short_clip);
  write_file(ready / "thumbnail.jpg", "jpg");
  write_file(ready / "backgrounds" / "big.png", std::string(5000, 'x'));  // a sub-folder does not count
  const fs::path marked = capture_with(root(), "marked", std::nullopt);
  write_file(marked / "error.json", R"({"message":"Encoder died","failed_at":"2024-01-01T00:00:00+00:00","phase":"stop"})");
  write_file(capture_with(root(), "bad_marker", std::nullopt) / "error.json", "{not json");
  const fs::path unfinished = capture_with(root(), "unfinished", c.truncated);
  write_file(unfinished / "metadata.msgpack", "\x80");
  capture_with(root(), "crashed", c.truncated);  // no metadata: a capture that died before stop
  capture_with(root(), "not_a_capture", std::nullopt);
  write_file(root() / "stray.txt", "x");
  capture_with(root(), std::string("bad\xff\xfename"), c.short_clip);
  capture_with(root(), "with space", c.short_clip);
  const fs::path outside = make_temp_dir("vantelor-linked");
  capture_with(outside, "target", c.short_clip);
  fs::create_directory_symlink(outside / "target", root() / "linked");

  const HttpReply r = call("list_recordings");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_NE(r.body.find(R"("duration":0.0,)"), std::string::npos) << r.body;
  const Json list = r.json();
  std::map<std::string, Json> by_id;
  for (const Json& e : list) by_id[e["id"].get<std::string>()] = e;
  std::vector<std::string> ids;
  for (const auto& [id, e] : by_id) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"2024-05-01_10-20-30,_Ready", "bad_marker", "crashed", "linked", "marked",
                                           "unfinished", "with space"}));

  const Json& first = by_id["2024-05-01_10-20-30,_Ready"];
  std::vector<std::string> keys;
  for (const auto& [k, v] : first.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "file_path", "file_size", "duration", "created_at", "thumbnail_path",
                                            "status", "error_message"}));
  EXPECT_EQ(first["status"], "ready");
  EXPECT_EQ(first["file_size"], fs::file_size(c.short_clip) + 3);
  EXPECT_EQ(first["thumbnail_path"], (ready / "thumbnail.jpg").string());
  EXPECT_EQ(first["file_path"], (ready / "recording.mp4").string());
  EXPECT_TRUE(first["error_message"].is_null());

  EXPECT_EQ(by_id["marked"]["status"], "failed");
  EXPECT_EQ(by_id["marked"]["error_message"], "Encoder died");
  EXPECT_EQ(by_id["marked"]["created_at"], btime_of(marked).value_or(0));
  EXPECT_EQ(by_id["bad_marker"]["status"], "failed");
  EXPECT_TRUE(by_id["bad_marker"]["error_message"].is_null());
  for (const char* id : {"unfinished", "crashed"}) {
    EXPECT_EQ(by_id[id]["status"], "failed") << id;
    EXPECT_EQ(by_id[id]["error_message"], kUnfinished) << id;
  }
  EXPECT_EQ(by_id["linked"]["status"], "ready");
  EXPECT_TRUE(by_id["linked"]["thumbnail_path"].is_null());

  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_GE(list[i - 1]["created_at"].get<std::uint64_t>(), list[i]["created_at"].get<std::uint64_t>());
  }
  // The listing reports any folder name; commands that take an id still check it.
  EXPECT_EQ(error_of(call("get_recording_duration", {{"recordingId", "with space"}})),
            "Invalid recording ID: contains invalid characters");
  fs::remove_all(outside);
}

TEST_F(LibraryCommands, ListingSurvivesAMissingRootAndAVanishingLink) {
  capture_with(root(), "kept", clips().short_clip);
  fs::create_directory_symlink(root() / "gone", root() / "dangling");
  const HttpReply listed = call("list_recordings");
  ASSERT_EQ(listed.status, 200) << listed.body;
  ASSERT_EQ(listed.json().size(), 1u);
  EXPECT_EQ(listed.json()[0]["id"], "kept");

  fs::remove_all(root());
  const HttpReply empty = call("list_recordings");
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.json(), Json::array());
  EXPECT_TRUE(core_->wait_for_log("Output directory does not exist"));
}

TEST_F(LibraryCommands, MeasuresDurationsAndInfo) {
  const Clips& c = clips();
  capture_with(root(), "one", c.one_second);
  const HttpReply d = call("get_recording_duration", {{"recordingId", "one"}});
  ASSERT_EQ(d.status, 200) << d.body;
  EXPECT_NEAR(d.json().get<double>(), 1.0, 0.05);

  const HttpReply info = call("get_recording_info", {{"recordingId", "one"}});
  ASSERT_EQ(info.status, 200) << info.body;
  EXPECT_NEAR(info.json()["duration"].get<double>(), 1.0, 0.05);
  EXPECT_EQ(info.json()["status"], "ready");

  // A capture left in fragments is measured by them: its movie box lists no samples.
  capture_with(root(), "fragmented", c.fragmented);
  const HttpReply f = call("get_recording_duration", {{"recordingId", "fragmented"}});
  ASSERT_EQ(f.status, 200) << f.body;
  EXPECT_NEAR(f.json().get<double>(), 2.0, 0.05);

  capture_with(root(), "broken", c.truncated);  // FFmpeg prints no Duration line: 0.0, not an error
  EXPECT_EQ(call("get_recording_duration", {{"recordingId", "broken"}}).json(), 0.0);

  struct Case {
    const char* command;
    const char* id;
    const char* error;
  };
  for (const Case& k : {Case{"get_recording_duration", "missing", "Recording not found: missing"},
                        Case{"get_recording_info", "missing", "Recording not found: missing"},
                        Case{"get_recording_duration", "../one", "Invalid recording ID: contains invalid characters"},
                        Case{"get_recording_info", "", "Recording ID cannot be empty"}}) {
    EXPECT_EQ(error_of(call(k.command, {{"recordingId", k.id}})), k.error) << k.command << " " << k.id;
  }
}

TEST_F(LibraryCommands, RenamesByTheTable) {
  std::string accented;
  for (int i = 0; i < 150; ++i) accented += "\xC3\xA9";  // é: one character, two bytes
  struct Case {
    std::string new_name;
    std::string answer_or_error;
    bool ok;
  };
  fs::create_directory(root() / "taken_folder");  // empty: a plain rename(2) would replace it
  const std::vector<Case> cases = {
      {"   ", "___", true},
      {"a/b:c", "a_b_c", true},
      {accented, accented.substr(0, 200), true},
      {"", "New name cannot be empty", false},
      {"party \xF0\x9F\x8E\x89", "Invalid recording ID: contains invalid characters", false},
      {"tab\there", "Invalid recording ID: contains invalid characters", false},
      {"source", "A recording with name 'source' already exists", false},
      {"taken folder", "A recording with name 'taken_folder' already exists", false},
  };
  for (const Case& k : cases) {
    fs::remove_all(root() / "source");
    capture_with(root(), "source", clips().short_clip);
    const HttpReply r = call("rename_recording", {{"recordingId", "source"}, {"newName", k.new_name}});
    if (k.ok) {
      ASSERT_EQ(r.status, 200) << k.new_name << ": " << r.body;
      EXPECT_EQ(r.json(), k.answer_or_error);
      EXPECT_TRUE(fs::exists(root() / k.answer_or_error / "recording.mp4"));
      EXPECT_FALSE(fs::exists(root() / "source"));
      fs::remove_all(root() / k.answer_or_error);
    } else {
      EXPECT_EQ(error_of(r), k.answer_or_error) << k.new_name;
      EXPECT_TRUE(fs::exists(root() / "source" / "recording.mp4"));
    }
  }
  EXPECT_TRUE(fs::is_empty(root() / "taken_folder"));
  EXPECT_EQ(error_of(call("rename_recording", {{"recordingId", "../source"}, {"newName", "x"}})),
            "Invalid recording ID: contains invalid characters");
  EXPECT_EQ(error_of(call("rename_recording", {{"recordingId", "nothing"}, {"newName", "x"}})),
            "Recording not found: nothing");
}

TEST_F(LibraryCommands, DeletesFoldersAndLinksWithoutLeavingTheRoot) {
  const fs::path plain = capture_with(root(), "plain", clips().short_clip);
  fs::create_directories(plain / "backgrounds");
  write_file(plain / "backgrounds" / "a.png", "x");
  const fs::path outside = make_temp_dir("vantelor-delete-outside");
  write_file(outside / "keep.txt", "keep");
  fs::create_directory_symlink(outside, plain / "link_inside");
  fs::create_directory_symlink(outside, root() / "linked_capture");

  EXPECT_EQ(call("delete_recording", {{"recordingId", "plain"}}).status, 200);
  EXPECT_FALSE(fs::exists(plain));
  EXPECT_EQ(call("delete_recording", {{"recordingId", "linked_capture"}}).status, 200);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "linked_capture")));
  EXPECT_EQ(read_text(outside / "keep.txt"), "keep");

  EXPECT_EQ(error_of(call("delete_recording", {{"recordingId", "plain"}})), "Recording not found: plain");
  EXPECT_EQ(error_of(call("delete_recording", {{"recordingId", ".."}})),
            "Invalid recording ID: contains invalid characters");
  EXPECT_TRUE(fs::exists(root()));
  fs::remove_all(outside);
}

TEST_F(LibraryCommands, OpenerGetsCanonicalPathsAndRefusesWhatCouldRunCode) {
  const fs::path folder = capture_with(root(), "cap", clips().short_clip);
  const fs::path exports = make_temp_dir("vantelor-exports");
  fs::copy_file(clips().short_clip, exports / "-clip.mp4");
  write_file(exports / "anim.GIF", "GIF89a");
  write_file(exports / "launcher.desktop", "[Desktop Entry]\nExec=sh\n");
  write_file(exports / "run.mp4", "#!/bin/sh\n");
  fs::permissions(exports / "run.mp4", fs::perms::owner_exec, fs::perm_options::add);
  write_file(exports / "notes.txt", "x");

  EXPECT_EQ(call("open_recording_folder", {{"recordingId", "cap"}}).status, 200);
  const std::string relative_clip = (exports / "sub" / ".." / "-clip.mp4").string();
  fs::create_directory(exports / "sub");
  EXPECT_EQ(call("open_file_with_default_app", {{"path", relative_clip}}).status, 200);
  EXPECT_EQ(call("open_file_with_default_app", {{"path", (exports / "anim.GIF").string()}}).status, 200);
  EXPECT_EQ(call("reveal_file_in_folder", {{"path", (folder / "recording.mp4").string()}}).status, 200);

  const std::vector<Json> launched = opened();
  ASSERT_EQ(launched.size(), 4u);
  const Json shown = launched[0]["argv"];
  EXPECT_EQ(shown[0], "gdbus");
  EXPECT_EQ(shown[shown.size() - 2], "['file://" + fs::canonical(folder / "recording.mp4").string() + "']");
  EXPECT_EQ(launched[1]["argv"], Json::array({"xdg-open", fs::canonical(exports / "-clip.mp4").string()}));
  EXPECT_EQ(launched[2]["argv"], Json::array({"xdg-open", fs::canonical(exports / "anim.GIF").string()}));
  const Json reveal = launched[3]["argv"];
  EXPECT_EQ(reveal[0], "gdbus");
  EXPECT_NE(std::find(reveal.begin(), reveal.end(), "org.freedesktop.FileManager1.ShowItems"), reveal.end());
  EXPECT_EQ(reveal[reveal.size() - 2], "['file://" + fs::canonical(folder / "recording.mp4").string() + "']");

  struct Refusal {
    std::string path;
    std::string error_start;
  };
  for (const Refusal& k : {Refusal{(exports / "launcher.desktop").string(), "Failed to open file: "},
                           Refusal{(exports / "run.mp4").string(), "Failed to open file: "},
                           Refusal{(exports / "notes.txt").string(), "Failed to open file: "},
                           Refusal{exports.string(), "Failed to open file: "},
                           Refusal{(exports / "nope.mp4").string(), "File not found: " + (exports / "nope.mp4").string()}}) {
    const std::string error = error_of(call("open_file_with_default_app", {{"path", k.path}}));
    EXPECT_EQ(error.rfind(k.error_start, 0), 0u) << k.path << ": " << error;
  }
  const std::string missing = (root() / "cap" / "no_such_file.mp4").string();
  EXPECT_EQ(error_of(call("reveal_file_in_folder", {{"path", missing}})), "File not found: " + missing);
  EXPECT_EQ(error_of(call("open_recording_folder", {{"recordingId", "a/b"}})),
            "Invalid recording ID: contains invalid characters");
  EXPECT_EQ(opened().size(), 4u);  // nothing refused reached the opener
  fs::remove_all(exports);
}

TEST_F(LibraryCommands, RevealShowsOnlyTheRecordingsAndTheUsersChoices) {
  const fs::path folder = capture_with(root(), "cap", clips().short_clip);
  const fs::path elsewhere = make_temp_dir("vantelor-reveal");
  write_file(elsewhere / "chosen.gif", "GIF89a");
  write_file(elsewhere / "secret.txt", "x");
  fs::create_directory_symlink(elsewhere, folder / "link_out");
  const std::string denied = "Access denied: path is outside allowed directories";
  for (const fs::path& p : {elsewhere / "secret.txt", elsewhere, elsewhere / "chosen.gif", elsewhere / "missing.txt",
                            folder / "link_out" / "secret.txt", root(), fs::path("/etc/passwd")}) {
    EXPECT_EQ(error_of(call("reveal_file_in_folder", {{"path", p.string()}})), denied) << p;
  }
  EXPECT_TRUE(opened().empty());

  ASSERT_EQ(call("test:answer_dialog", {{"paths", {(elsewhere / "chosen.gif").string()}}}).status, 200);
  ASSERT_EQ(core_->invoke_as("editor-cap", "plugin:dialog|save", Json::object()).json(), (elsewhere / "chosen.gif").string());
  for (const fs::path& p : {elsewhere / "chosen.gif", folder / "recording.mp4", folder}) {
    EXPECT_EQ(call("reveal_file_in_folder", {{"path", p.string()}}).status, 200) << p;
  }
  EXPECT_EQ(error_of(call("reveal_file_in_folder", {{"path", (elsewhere / "secret.txt").string()}})), denied);
  // Only the desktop's own opener runs: the file manager's D-Bus call, else xdg-open.
  const std::vector<Json> launched = opened();
  ASSERT_EQ(launched.size(), 3u);
  for (const Json& l : launched) EXPECT_TRUE(l["argv"][0] == "gdbus" || l["argv"][0] == "xdg-open") << l.dump();
  EXPECT_EQ(launched[0]["argv"][launched[0]["argv"].size() - 2],
            "['file://" + fs::canonical(elsewhere / "chosen.gif").string() + "']");
  fs::remove_all(elsewhere);
}

TEST_F(LibraryCommands, ThumbnailsForShortExactAndBrokenVideos) {
  const Clips& c = clips();
  struct Case {
    const char* id;
    fs::path video;
    bool made;
  };
  for (const Case& k : {Case{"short", c.short_clip, true}, Case{"exact", c.one_second, true},
                        Case{"fragmented", c.fragmented, true}, Case{"broken", c.truncated, false}}) {
    const fs::path folder = capture_with(root(), k.id, k.video);
    const HttpReply r = call("generate_thumbnail", {{"recordingId", k.id}});
    if (k.made) {
      ASSERT_EQ(r.status, 200) << k.id << ": " << r.body;
      EXPECT_EQ(r.json(), (folder / "thumbnail.jpg").string());
      EXPECT_EQ(probe(folder / "thumbnail.jpg", "stream=width"), "width=1280\n") << k.id;
    } else {
      EXPECT_EQ(error_of(r).rfind("Failed to generate thumbnail: ", 0), 0u) << r.body;
      EXPECT_FALSE(fs::exists(folder / "thumbnail.jpg"));
    }
    EXPECT_FALSE(fs::exists(folder / "thumbnail.tmp.jpg")) << k.id;
  }
  // The exact 1.0 s clip seeks to its end, where FFmpeg writes nothing: the
  // first frame stands in.
  EXPECT_TRUE(core_->wait_for_log("using seek time: 1.0s"));
  EXPECT_TRUE(core_->wait_for_log("FFmpeg failed with seek, trying first frame fallback"));

  write_file(root() / "short" / "thumbnail.jpg", "kept");
  EXPECT_EQ(call("generate_thumbnail", {{"recordingId", "short"}}).status, 200);
  EXPECT_EQ(read_text(root() / "short" / "thumbnail.jpg"), "kept");
  capture_with(root(), "no_video", std::nullopt);
  EXPECT_EQ(error_of(call("generate_thumbnail", {{"recordingId", "no_video"}})), "Recording not found: no_video");
}

// A FIFO where the video should be: every command that would hand it to FFmpeg
// answers at once (a blocking open would hold the command, and its worker, for
// good); a folder that is a link out of the root gets no thumbnail written there.
TEST_F(LibraryCommands, AFifoVideoOrALinkedFolderIsRefusedAtOnce) {
  fs::create_directories(root() / "fifo");
  ASSERT_EQ(::mkfifo((root() / "fifo" / "recording.mp4").c_str(), 0600), 0);
  const fs::path outside = make_temp_dir("vantelor-outside");
  fs::copy_file(clips().one_second, outside / "recording.mp4");
  fs::create_directory_symlink(outside, root() / "linked");
  for (const char* command : {"generate_thumbnail", "get_recording_duration"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(error_of(call(command, {{"recordingId", "fifo"}})), "recording.mp4: not a regular file");
    EXPECT_EQ(error_of(call(command, {{"recordingId", "linked"}})),
              "Failed to open recording folder: Too many levels of symbolic links (os error 40)");
  }
  EXPECT_FALSE(fs::exists(outside / "thumbnail.jpg"));
  // The listing measures every capture: the FIFO holds it up no more than the rest.
  const HttpReply list = call("list_recordings");
  EXPECT_EQ(list.status, 200) << list.body;
  fs::remove_all(root() / "linked");
  fs::remove_all(root() / "fifo");
  fs::remove_all(outside);
}

}  // namespace
}  // namespace vantelor::test
