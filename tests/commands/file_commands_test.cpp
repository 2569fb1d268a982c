// The file, font and wallpaper commands through the real core and its transport:
// byte arguments as JSON numbers and out of band, raw byte replies, dialog grants
// and the structured import error.
#include "support/core_process.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantelor::test
