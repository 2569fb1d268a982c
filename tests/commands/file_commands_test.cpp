// The file, font and wallpaper commands through the real core and its transport:
// byte arguments as JSON numbers and out of band, raw byte replies, dialog grants
// and the structured import error.
#include "support/core_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace vantelor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FileCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoreProcess::Options options;
    options.test_control = true;
    core_ = new CoreProcess(options);
    fs::create_directories(core_->recordings() / "cap");
  }
  static void TearDownTestSuite() {
    delete core_;
    core_ = nullptr;
  }
  static HttpReply multipart(const std::string& command, const std::string& args, const std::string& bytes) {
    const std::string b = "filesboundary";
    const std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n" + args +
                             "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"b0\"\r\n\r\n" + bytes +
                             "\r\n--" + b + "--\r\n";
    return core_->request({"POST", "/ipc/" + command, body,
                           {{"Content-Type", "multipart/form-data; boundary=" + b}}, true, true});
  }
  static CoreProcess* core_;
};
CoreProcess* FileCommands::core_ = nullptr;

TEST_F(FileCommands, BytesGoInBothFormsAndComeBackRaw) {
  ASSERT_TRUE(core_->started()) << core_->log();
  const fs::path f = core_->recordings() / "cap" / "audio.wav";
  const std::string all_bytes("\x00\xff\x10\r\n", 5);
  ASSERT_EQ(core_->invoke("write_file", {{"path", f.string()}, {"contents", {0, 255, 16}}}).status, 200);
  const Json args = {{"path", f.string()}, {"contents", {{"$bytes", 0}}}, {"append", true}};
  ASSERT_EQ(multipart("write_file_chunk", args.dump(), "\r\n").status, 200);
  EXPECT_EQ(slurp(f), all_bytes);

  const HttpReply raw = core_->invoke("read_file_bytes", {{"path", f.string()}});
  EXPECT_EQ(raw.status, 200);
  EXPECT_EQ(raw.body, all_bytes);
  EXPECT_TRUE(core_->wait_for_log("File read: " + f.string() + " (5 bytes)"));

  // Larger files are sent from disk in pieces; the reply is still the whole file.
  std::string large(3 << 20, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) >> 7);
  const fs::path big = core_->recordings() / "cap" / "large.bin";
  std::ofstream(big, std::ios::binary) << large;
  const HttpReply whole = core_->invoke("read_file_bytes", {{"path", big.string()}});
  EXPECT_EQ(whole.headers.at("content-type"), "application/octet-stream");
  EXPECT_TRUE(whole.body == large) << whole.body.size();
  EXPECT_EQ(core_->invoke("read_file_bytes", {{"path", (core_->recordings() / "cap").string()}}).json(),
            "Failed to read file: Is a directory (os error 21)");

  const HttpReply text = core_->invoke("read_text_file", {{"path", f.string()}});
  EXPECT_EQ(text.json(), "\x00\xEF\xBF\xBD\x10\r\n"s);
  const HttpReply size = core_->invoke("get_file_size", {{"path", f.string()}});
  EXPECT_EQ(size.json(), 5);
  const HttpReply bad = core_->invoke("write_file", {{"path", f.string()}, {"contents", {256}}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(slurp(f), all_bytes);
}

TEST_F(FileCommands, ADialogGrantOpensOnePathOutsideTheRoot) {
  const fs::path outside = core_->home() / "Desktop" / "export.mp4";
  const fs::path other = core_->home() / "Desktop" / "other.mp4";
  fs::create_directories(outside.parent_path());
  const Json write = {{"path", outside.string()}, {"contents", {1, 2, 3}}};
  EXPECT_EQ(core_->invoke("write_file", write).json(), "Access denied: path is outside allowed directories");
  EXPECT_TRUE(core_->wait_for_log("Path traversal attempt blocked: " + outside.string()));

  ASSERT_EQ(core_->invoke("test:answer_dialog", {{"paths", {outside.string()}}}).status, 200);
  EXPECT_EQ(core_->invoke_as("editor-cap", "plugin:dialog|save", Json::object()).json(), outside.string());
  EXPECT_EQ(core_->invoke("write_file", write).status, 200);
  EXPECT_EQ(core_->invoke("get_file_size", {{"path", outside.string()}}).json(), 3);
  EXPECT_EQ(core_->invoke("rename_file", {{"from", outside.string()}, {"to", other.string()}}).status, 400);
  EXPECT_TRUE(fs::exists(outside));
  // Reads stay confined to the root whatever a dialog granted.
  EXPECT_EQ(core_->invoke("read_file_bytes", {{"path", outside.string()}}).json(),
            "Access denied: path is outside allowed directories");
}

// Renames and writes act on files only: moving a capture folder or the whole
// Recordings folder would empty the library, and a file written where a capture
// folder stood would take its place.
TEST_F(FileCommands, TheLibraryFoldersAreNeverMovedOrWrittenOver) {
  const fs::path root = core_->recordings();
  const fs::path cap = root / "lib";
  fs::create_directories(cap);
  std::ofstream(cap / "v2-project.json") << "{}";
  const std::string refused_rename = "Failed to rename file: ";
  const std::pair<Json, std::string> renames[] = {
      {{{"from", cap.string()}, {"to", (root / "elsewhere").string()}}, "a recording's folder is not a file"},
      {{{"from", cap.string()}, {"to", (cap / "inside").string()}}, "a recording's folder is not a file"},
      {{{"from", root.string()}, {"to", (root.parent_path() / "Moved").string()}}, "the recordings folder is not a file"},
      {{{"from", (cap / "v2-project.json").string()}, {"to", (root / "lib2").string()}}, "a recording's folder is not a file"},
      {{{"from", (cap / "v2-project.json").string()}, {"to", cap.string()}}, "a recording's folder is not a file"},
      {{{"from", (cap / "v2-project.json").string()}, {"to", root.string()}}, "the recordings folder is not a file"},
  };
  for (const auto& [args, why] : renames) {
    const HttpReply r = core_->invoke("rename_file", args);
    EXPECT_EQ(r.status, 400) << args.dump();
    EXPECT_EQ(r.json(), refused_rename + why) << args.dump();
  }
  fs::create_directories(cap / "sub");
  EXPECT_EQ(core_->invoke("rename_file", {{"from", (cap / "sub").string()}, {"to", (cap / "sub2").string()}}).json(),
            refused_rename + "only files can be renamed");
  for (const fs::path& target : {root / "gone", root}) {
    const HttpReply r = core_->invoke("write_file", {{"path", target.string()}, {"contents", {1}}});
    EXPECT_EQ(r.status, 400) << target;
    EXPECT_EQ(r.json().get<std::string>().rfind("Failed to write file: ", 0), 0u) << r.body;
  }
  EXPECT_FALSE(fs::exists(root / "gone"));
  EXPECT_TRUE(fs::is_directory(cap / "sub"));
  // Files inside the capture still rename and write as before.
  EXPECT_EQ(core_->invoke("rename_file", {{"from", (cap / "v2-project.json").string()},
                                          {"to", (cap / "v2-project.json.bak").string()}}).status, 200);
  EXPECT_EQ(core_->invoke("write_file", {{"path", (cap / "thumb.png").string()}, {"contents", {1}}}).status, 200);
}

TEST_F(FileCommands, TextDocumentsAndTheDeletedCapture) {
  const fs::path doc = core_->recordings() / "cap" / "v2-project.json";
  EXPECT_EQ(core_->invoke("write_text_file", {{"path", doc.string()}, {"content", "{\"a\":1}"}}).status, 200);
  EXPECT_EQ(core_->invoke("read_file_string", {{"path", doc.string()}}).json(), "{\"a\":1}");
  const fs::path gone = core_->recordings() / "deleted" / "v2-project.json";
  const HttpReply refused = core_->invoke("write_text_file", {{"path", gone.string()}, {"content", "{}"}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_FALSE(fs::exists(gone.parent_path()));
}

TEST_F(FileCommands, ImportErrorsAreObjectsAndFontsAList) {
  const fs::path gif = core_->home() / "picture.gif";
  std::ofstream(gif) << "GIF89a";
  const HttpReply unsupported =
      core_->invoke("import_custom_wallpaper", {{"recordingId", "cap"}, {"srcPath", gif.string()}});
  EXPECT_EQ(unsupported.status, 400);
  EXPECT_EQ(unsupported.body, R"({"kind":"UnsupportedFormat"})");
  const HttpReply missing = core_->invoke("import_custom_wallpaper",
                                          {{"recordingId", "cap"}, {"srcPath", (core_->home() / "no.png").string()}});
  EXPECT_EQ(missing.body, R"x({"kind":"FileNotReadable","message":"No such file or directory (os error 2)"})x");

  const HttpReply fonts = core_->invoke("get_system_fonts");
  ASSERT_EQ(fonts.status, 200);
  ASSERT_TRUE(fonts.json().is_array());
  for (const Json& f : fonts.json()) {
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f.begin().key(), "name");
    EXPECT_EQ(f["family"], "'" + f["name"].get<std::string>() + "', sans-serif");
  }
  EXPECT_TRUE(core_->wait_for_log("Found " + std::to_string(fonts.json().size()) + " system fonts"));
  EXPECT_EQ(core_->invoke("check_font_available", {{"fontName", "?!"}}).json(), false);
}

// FIFOs under the names the commands open: an open that waited for the other end
// would hold a worker of the core for good. Every answer comes at once (the call's
// own 60 s limit only bounds a hang), and the core still answers afterwards.
TEST(FileCommandsOnFifos, NoCommandWaitsOnAFifo) {
  CoreProcess core;
  ASSERT_TRUE(core.started()) << core.log();
  const fs::path cap = core.recordings() / "fifos";
  fs::create_directories(cap);
  for (const char* name : {"pipe.json", "pipe.png", "error.json", "metadata.msgpack", "v2-project.json"}) {
    ASSERT_EQ(::mkfifo((cap / name).c_str(), 0600), 0) << name;
  }
  const std::string pipe = (cap / "pipe.json").string();
  struct Case {
    std::string command;
    Json args;
    std::string answer;  // the JSON text of the reply
  };
  const Case cases[] = {
      {"read_text_file", {{"path", pipe}}, R"("Failed to read file: not a regular file")"},
      {"read_file_string", {{"path", pipe}}, R"("Failed to read file: not a regular file")"},
      {"read_file_bytes", {{"path", pipe}}, R"("Failed to read file: not a regular file")"},
      {"write_file_chunk", {{"path", pipe}, {"contents", {1}}, {"append", true}}, R"("Failed to open file: not a regular file")"},
      {"write_file_chunk", {{"path", pipe}, {"contents", {1}}, {"append", false}}, R"("Failed to open file: not a regular file")"},
      {"import_custom_wallpaper", {{"recordingId", "fifos"}, {"srcPath", (cap / "pipe.png").string()}},
       R"({"kind":"FileNotReadable","message":"not a regular file"})"},
      {"is_recording_marked_failed", {{"recordingId", "fifos"}}, "true"},
      {"load_keyboard_data", {{"recordingId", "fifos"}}, R"("Failed to read metadata.msgpack: not a regular file")"},
  };
  for (const Case& c : cases) {
    const HttpReply r = core.invoke(c.command, c.args);
    EXPECT_EQ(r.body, c.answer) << c.command << " " << c.args.dump() << " (status " << r.status << ")";
  }
  EXPECT_EQ(core.invoke("load_cursor_data", {{"recordingId", "fifos"}}).body,
            R"("Failed to read metadata.msgpack: not a regular file")");
  EXPECT_EQ(core.invoke("list_recordings").status, 200);
  // A document write replaces the FIFO instead of writing into it.
  const fs::path doc = cap / "v2-project.json";
  ASSERT_EQ(core.invoke("write_text_file", {{"path", doc.string()}, {"content", "{}"}}).status, 200);
  EXPECT_TRUE(fs::is_regular_file(doc));
  EXPECT_EQ(core.invoke("get_displays").status, 200);
}

// Text reads build their answer in memory, twice over as JSON: a file past the
// project documents' limit is refused before it is read. The exact limit passes.
TEST_F(FileCommands, TextReadsStopAtTheDocumentLimit) {
  const fs::path huge = core_->recordings() / "cap" / "huge.txt";
  {
    std::ofstream out(huge, std::ios::binary);
  }
  fs::resize_file(huge, 50u << 20);  // 50 MiB of NUL bytes, without writing them
  for (const char* command : {"read_text_file", "read_file_string"}) {
    EXPECT_EQ(core_->invoke(command, {{"path", huge.string()}}).json(),
              "Failed to read file: larger than the limit of 10485760 bytes")
        << command;
  }
  fs::resize_file(huge, 10485761);
  EXPECT_EQ(core_->invoke("read_file_string", {{"path", huge.string()}}).status, 400);
  std::ofstream(huge, std::ios::binary) << std::string(10485760, 'a');
  const HttpReply whole = core_->invoke("read_file_string", {{"path", huge.string()}});
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body.size(), 10485760u + 2);
  // Bytes are sent from disk and are not held to the text limit.
  fs::resize_file(huge, 12u << 20);
  EXPECT_EQ(core_->invoke("read_file_bytes", {{"path", huge.string()}}).body.size(), 12u << 20);
  fs::remove(huge);
}

// The system takes a path only up to its first NUL: the name that was checked would
// not be the one opened.
TEST_F(FileCommands, PathsWithANulAreRefused) {
  const fs::path doc = core_->recordings() / "cap" / "nul.txt";
  std::ofstream(doc) << "text";
  const std::string nul_path = doc.string() + "\0.mp4"s;
  const std::string invalid = R"("Path contains invalid characters")";
  for (const auto& [command, args] : std::vector<std::pair<std::string, Json>>{
           {"read_text_file", {{"path", nul_path}}},
           {"read_file_string", {{"path", nul_path}}},
           {"read_file_bytes", {{"path", nul_path}}},
           {"get_file_size", {{"path", nul_path}}},
           {"write_file", {{"path", nul_path}, {"contents", {1}}}},
           {"write_file_chunk", {{"path", nul_path}, {"contents", {1}}, {"append", true}}},
           {"write_text_file", {{"path", nul_path}, {"content", "x"}}},
           {"rename_file", {{"from", nul_path}, {"to", doc.string() + ".moved"}}},
           {"rename_file", {{"from", doc.string()}, {"to", nul_path}}},
       }) {
    EXPECT_EQ(core_->invoke(command, args).body, invalid) << command << " " << args.dump();
  }
  EXPECT_EQ(slurp(doc), "text");
  EXPECT_FALSE(fs::exists(doc.string() + ".moved"));
}

}  // namespace
}  // namespace vantelor::test
