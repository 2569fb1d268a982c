#include "support/core_process.h"

#include <gtest/gtest.h>

#include <fstream>

#include <regex>
#include <sstream>

namespace vantelor::test {
namespace {

std::vector<std::string> log_messages(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    const auto end = line.find("] ");
    if (line.rfind("[", 0) == 0 && end != std::string::npos) out.push_back(line.substr(end + 2));
  }
  return out;
}

struct RootCase {
  const char* what;
  CoreProcess::Env env;
  std::string expected;  // the quoted path
};

TEST(StartUp, FirstLinesAndTheRecordingsRootFallBacks) {
  const std::vector<RootCase> cases = {
      {"profile only", {{"USERPROFILE", "/profile"}, {"HOME", std::nullopt}},
       "\"/profile/Videos/Vantelor/Recordings\""},
      {"home only", {{"HOME", "/home/me"}}, "\"/home/me/Documents/Vantelor/Recordings\""},
      {"neither", {{"HOME", std::nullopt}}, "\"./Vantelor/Recordings\""},
      {"profile not UTF-8", {{"USERPROFILE", "/pro\xff"}, {"HOME", std::nullopt}}, "\"./Vantelor/Recordings\""},
      {"backslashes doubled", {{"HOME", "C:\\Users\\me"}}, "\"C:\\\\Users\\\\me/Documents/Vantelor/Recordings\""},
  };
  for (const RootCase& c : cases) {
    CoreProcess core(c.env);
    ASSERT_TRUE(core.started()) << c.what << "\n" << core.log();
    const auto lines = log_messages(core.log());
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[0], "Logger initialized") << c.what;
    EXPECT_EQ(lines[1], "Starting vantelor") << c.what;
    EXPECT_EQ(lines[2], "Recordings directory: " + c.expected) << c.what;
    // Nothing is created at start-up.
    EXPECT_FALSE(std::filesystem::exists(core.home() / "Documents")) << c.what;
  }
}

// A run killed mid-GIF leaves its palette in the application's working folder;
// the next start empties that folder, and touches nothing outside it.
TEST(StartUp, WorkingFilesOfAKilledRunAreSweptAtStart) {
  CoreProcess::Options options;
  options.prepare = [](const std::filesystem::path& home) {
    const auto work = home / ".local/share/Vantelor/tmp";
    std::filesystem::create_directories(work / ".gif_segments_x");
    std::ofstream(work / "gif_palette_0f8fad5b-d9cb-469f-a165-70867728950e.png") << "png";
    std::ofstream(work / ".gif_segments_x" / "seg_000.gif") << "gif";
    std::ofstream(home / ".local/share/Vantelor/encoder-choice.json") << "{}";
  };
  CoreProcess core(options);
  ASSERT_TRUE(core.started()) << core.log();
  const auto data = core.home() / ".local/share/Vantelor";
  EXPECT_TRUE(std::filesystem::is_empty(data / "tmp"));
  EXPECT_TRUE(std::filesystem::exists(data / "encoder-choice.json"));
  EXPECT_TRUE(core.wait_for_log("gif_palette_0f8fad5b-d9cb-469f-a165-70867728950e.png left by an earlier run"));
}

TEST(StartUp, LogLinesHaveTheFixedFormatAndNoToken) {
  CoreProcess core;
  ASSERT_TRUE(core.started());
  const std::string log = core.log();
  std::istringstream in(log);
  std::string first;
  std::getline(in, first);
  // [YYYY-MM-DD HH:MM:SS INFO src/...:N] Logger initialized
  EXPECT_TRUE(std::regex_match(first, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d INFO src/[^:]+:\d+\] Logger initialized)")))
      << first;
  EXPECT_NE(log.find("[SHELL] Serving on http://127.0.0.1:" + std::to_string(core.port())), std::string::npos);
  EXPECT_EQ(log.find(core.token()), std::string::npos);
}

TEST(StartUp, APortInUseFailsWithAClearError) {
  CoreProcess first;
  ASSERT_TRUE(first.started());
  CoreProcess second({{"VANTELOR_PORT", std::to_string(first.port())}});
  EXPECT_FALSE(second.started());
  EXPECT_EQ(second.wait_exit(std::chrono::seconds(30)), 101);
  EXPECT_NE(second.log().find("Failed to start the local server: bind"), std::string::npos) << second.log();
}

// A backend name that is not one of the accepted ones ends the launch at once,
// naming what was given and what is accepted; an empty one keeps the default.
TEST(StartUp, AnUnknownBackendNameIsRefusedWithTheAcceptedNames) {
  struct Row {
    CoreProcess::Env env;
    const char* message;  // empty: the core starts
  };
  const std::vector<Row> rows = {
      {{{"VANTELOR_PLATFORM", "x1l"}}, "VANTELOR_PLATFORM must be x11 or synthetic, not \"x1l\""},
      {{{"VANTELOR_SHELL", "Headless"}}, "VANTELOR_SHELL must be chromium or headless, not \"Headless\""},
      {{{"VANTELOR_SHELL", ""}}, ""},
  };
  for (const Row& row : rows) {
    CoreProcess core(row.env);
    if (*row.message == '\0') {
      EXPECT_TRUE(core.started()) << core.log();
      continue;
    }
    EXPECT_FALSE(core.started()) << row.message;
    EXPECT_EQ(core.wait_exit(), 2) << row.message;
    EXPECT_NE(core.log().find(row.message), std::string::npos) << core.log();
  }
}

}  // namespace
}  // namespace vantelor::test
