// The window, terms, tray and event behaviours of the real binary with the
// headless shell, driven through the test control surface.
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

Json windows_of(CoreProcess& core) { return core.invoke("test:windows").json(); }

std::optional<Json> window(CoreProcess& core, const std::string& label) {
  for (auto& w : windows_of(core)) {
    if (w["label"] == label) return w;
  }
  return std::nullopt;
}

bool has_window(CoreProcess& core, const std::string& label) { return window(core, label).has_value(); }

bool wait_window(CoreProcess& core, const std::string& label, std::function<bool(const Json&)> ok = {}) {
  return wait_until(
      [&] {
        auto w = window(core, label);
        return w && (!ok || ok(*w));
      },
      5s);
}

struct Agreed : ::testing::Test {
  CoreProcess core{{.prepare = write_agreement, .test_control = true}};
  void SetUp() override {
    ASSERT_TRUE(core.started()) << core.log();
    ASSERT_TRUE(wait_window(core, "main")) << core.log();
  }
};

TEST(TermsGate, WithoutAgreementOnlyTheTermsWindow) {
  CoreProcess core({.test_control = true});
  ASSERT_TRUE(core.started()) << core.log();
  ASSERT_TRUE(wait_window(core, "terms"));
  const Json all = windows_of(core);
  ASSERT_EQ(all.size(), 1u) << all.dump();
  const Json& t = all[0];
  EXPECT_EQ(t["title"], "Terms of Service - Vantelor");
  EXPECT_EQ(t["width"], 540);
  EXPECT_EQ(t["height"], 620);
  EXPECT_EQ(t["resizable"], false);
  EXPECT_EQ(t["visible"], true);
  EXPECT_EQ(t["decorations"], true);
  EXPECT_EQ(t["x"], (1920 - 540) / 2);  // centred on the work area
  EXPECT_EQ(t["y"], (1080 - 620) / 2);
  EXPECT_NE(t["url"].get<std::string>().find("/?terms=true&label=terms&vantelor_token="), std::string::npos);
  EXPECT_EQ(core.invoke("test:tray").json()["exists"], false);
  EXPECT_NE(core.log().find("Terms of service agreed: false"), std::string::npos);
  // The token travels in the window's address only, never in the log.
  EXPECT_EQ(core.log().find(core.token()), std::string::npos);
}

TEST(TermsGate, NothingOpensTheMainWindowBeforeAgreement) {
  CoreProcess core({.test_control = true});
  ASSERT_TRUE(core.started());
  ASSERT_TRUE(wait_window(core, "terms"));
  auto r = core.invoke("open_main_window_from_terms");
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json(), "Terms of service not agreed");
  // A second launch brings the terms forward, not a main window.
  EXPECT_EQ(core.second_launch({"--x"}), 0);
  ASSERT_TRUE(wait_window(core, "terms", [](const Json& w) { return w["focused"] == true; }));
  EXPECT_FALSE(has_window(core, "main"));
  EXPECT_TRUE(core.wait_for_log("[SingleInstance] Focused terms window"));
  EXPECT_EQ(core.log().find("Focused main window"), std::string::npos);
  // Closed unanswered, the terms are declined: no window or tray would lead back,
  // so the process ends rather than running on unseen.
  core.invoke("test:close_request", {{"label", "terms"}});
  EXPECT_EQ(core.wait_exit(), 0) << core.log();
  EXPECT_NE(core.log().find("Terms window closed without an agreement; quitting"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(core.home() / "Vantelor/terms-agreed.json"));
}

TEST(TermsGate, AgreeingStoresTheRecordAndOpensMainWithTray) {
  CoreProcess core({.test_control = true});
  ASSERT_TRUE(core.started());
  ASSERT_TRUE(wait_window(core, "terms"));
  ASSERT_EQ(core.invoke("save_terms_agreement").status, 200);
  std::ifstream in(core.home() / "Vantelor/terms-agreed.json");
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "  \"version\": \"v1\",");
  EXPECT_EQ(lines[4], "  \"platform\": \"linux\"");
  ASSERT_EQ(core.invoke("open_main_window_from_terms").status, 200) << core.log();
  ASSERT_TRUE(wait_until([&] { return !has_window(core, "terms"); }, 30s));
  auto main = window(core, "main");
  ASSERT_TRUE(main);
  EXPECT_EQ((*main)["visible"], true);
  EXPECT_EQ((*main)["focused"], true);
  EXPECT_EQ(core.invoke("test:tray").json()["exists"], true);
  // A second call reuses the main window rather than failing on its label.
  EXPECT_EQ(core.invoke("open_main_window_from_terms").status, 200);
}

// A language announced before the tray exists (the terms page's choice, or main's
// page loading before the tray is built) is the one its menu starts in.
TEST(TermsGate, TheTrayStartsInTheLanguageAnnouncedBeforeIt) {
  CoreProcess core({.test_control = true});
  ASSERT_TRUE(core.started());
  ASSERT_TRUE(wait_window(core, "terms"));
  ASSERT_EQ(core.invoke_as("terms", "plugin:event|emit", {{"event", "language-changed"}, {"payload", {{"language", "ja"}}}})
                .status,
            200);
  ASSERT_TRUE(core.wait_for_log("Tray received language change: ja"));
  EXPECT_EQ(core.log().find("Tray icon not found in app state"), std::string::npos) << "no tray yet is not a failure";
  ASSERT_EQ(core.invoke("save_terms_agreement").status, 200);
  ASSERT_EQ(core.invoke("open_main_window_from_terms").status, 200) << core.log();
  const Json tray = core.invoke("test:tray").json();
  EXPECT_EQ(tray["language"], "ja");
  EXPECT_EQ(tray["menu"][0]["label"], "Vantelorを開く");
  EXPECT_EQ(tray["menu"][4]["label"], "Vantelorを終了");
}

TEST(TermsGate, RecordUnderAppDataWhenSet) {
  const std::filesystem::path appdata = make_temp_dir("vantelor-appdata-");
  {
    CoreProcess core({.env = {{"APPDATA", appdata.string()}}, .test_control = true});
    ASSERT_TRUE(core.started());
    ASSERT_EQ(core.invoke("save_terms_agreement").status, 200);
  }
  EXPECT_TRUE(std::filesystem::exists(appdata / "Vantelor/terms-agreed.json"));
  std::filesystem::remove_all(appdata);
}

TEST(TermsGate, ExitAppEndsWithZero) {
  CoreProcess core({.test_control = true});
  ASSERT_TRUE(core.started());
  core.invoke("exit_app");
  EXPECT_EQ(core.wait_exit(), 0) << core.log();
  EXPECT_NE(core.log().find("[TERMS] User declined terms of service, exiting application"), std::string::npos);
}

TEST_F(Agreed, MainWindowIsBuiltHiddenWithItsTitleBar) {
  ASSERT_TRUE(wait_window(core, "main", [](const Json& w) { return !w["scripts_run"].empty(); }));
  auto m = *window(core, "main");
  EXPECT_EQ(m["visible"], false);
  EXPECT_EQ(m["width"], 320);
  EXPECT_EQ(m["height"], 220);
  EXPECT_EQ(m["resizable"], false);
  EXPECT_EQ(m["decorations"], false);
  EXPECT_EQ(m["always_on_top"], true);
  EXPECT_EQ(m["scripts_run"], Json::array({"titlebar"}));
  EXPECT_FALSE(has_window(core, "terms"));
  const Json tray = core.invoke("test:tray").json();
  EXPECT_EQ(tray["tooltip"], "Vantelor");
  EXPECT_EQ(tray["menu"][0], (Json{{"id", "open_app"}, {"label", "Open Vantelor"}}));
  EXPECT_EQ(tray["menu"][4], (Json{{"id", "quit"}, {"label", "Quit Vantelor"}}));
  ASSERT_EQ(core.invoke("show_main_window").status, 200);
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true && w["focused"] == true; }));
}

TEST_F(Agreed, ClosingMainHidesItAndKeepsTheProcess) {
  core.invoke("show_main_window");
  core.invoke("test:close_request", {{"label", "main"}});
  ASSERT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == false; }));
  const std::string log = core.log();
  const auto a = log.find("[WINDOW_EVENT] CloseRequested for window: main");
  const auto b = log.find("Main window hidden (use tray to reopen or quit)");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_TRUE(core.running());
}

TEST_F(Agreed, ClosingSecondaryWindowsBringsMainBack) {
  ASSERT_EQ(core.invoke("show_settings_window", {{"title", "Settings"}}).status, 200);
  // The title bar's script runs once the window is built, a moment after it is listed.
  ASSERT_TRUE(wait_window(core, "settings", [](const Json& w) { return !w["scripts_run"].empty(); }));
  auto s = *window(core, "settings");
  EXPECT_EQ(s["visible"], false);
  EXPECT_EQ(s["min_size"], (Json{{"width", 600}, {"height", 400}}));
  EXPECT_EQ(s["scripts_run"], Json::array({"overlay-titlebar"}));
  core.invoke("make_settings_window_visible");
  EXPECT_EQ(window(core, "main")->at("visible"), false);
  core.invoke("test:close_request", {{"label", "settings"}});
  ASSERT_TRUE(wait_until([&] { return !has_window(core, "settings"); }, 30s));
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true && w["focused"] == true; }));
  EXPECT_TRUE(core.wait_for_log("settings window closing, showing main window"));
}

TEST_F(Agreed, LibraryCloseAfterMainDestroyedBuildsNothing) {
  core.invoke("show_library_window", {{"title", "Library"}});
  ASSERT_TRUE(wait_window(core, "library"));
  ASSERT_EQ(core.invoke_as("main", "plugin:window|destroy", Json::object()).status, 200);
  core.invoke("test:close_request", {{"label", "library"}});
  ASSERT_TRUE(wait_until([&] { return windows_of(core).empty(); }, 30s));
  EXPECT_EQ(core.invoke("show_main_window").json(), "Main window not found");
}

TEST_F(Agreed, WindowCommandsOnExistingWindows) {
  EventsClient events(core, "settings");
  core.invoke("show_settings_window", {{"title", "S"}, {"initialTab", "x&library=true"}});
  ASSERT_TRUE(wait_window(core, "settings"));
  EXPECT_NE(window(core, "settings")->at("url").get<std::string>().find("tab=x%26library%3Dtrue&label=settings"),
            std::string::npos);
  core.invoke("show_main_window");
  core.invoke("show_settings_window", {{"title", "S"}, {"initialTab", "general"}});
  auto tab = events.wait_for("change-settings-tab", 30s);
  ASSERT_TRUE(tab);
  EXPECT_EQ((*tab)["payload"], "general");
  EXPECT_EQ(window(core, "main")->at("visible"), false);
  auto s = *window(core, "settings");
  EXPECT_EQ(s["visible"], true);
  EXPECT_EQ(s["width"], 700);

  const Json id{{"recordingId", "2024-05-01 10:00:00 (1)"}};
  const std::string folder = (core.recordings() / "2024-05-01 10:00:00 (1)").string();
  const Json editor{{"recordingId", "2024-05-01 10:00:00 (1)"}, {"videoPath", folder + "/recording.mp4"},
                    {"isV2", false}, {"title", "E"}};
  // A video outside the recording's own folder would decide where the editor writes.
  EXPECT_EQ(core.invoke("show_editor_window", {{"recordingId", "2024-05-01 10:00:00 (1)"}, {"videoPath", "/v/a b.mp4"},
                                               {"isV2", false}, {"title", "E"}})
                .status,
            400);
  EXPECT_EQ(core.invoke("make_editor_window_visible", id).json(),
            "Editor window not found: editor-2024-05-01-10-00-00--1-");
  ASSERT_EQ(core.invoke("show_editor_window", editor).status, 200);
  ASSERT_EQ(core.invoke("show_editor_window", editor).status, 200);
  int editors = 0;
  for (auto& w : windows_of(core)) editors += w["label"].get<std::string>().rfind("editor-", 0) == 0;
  EXPECT_EQ(editors, 1);
  auto e = *window(core, "editor-2024-05-01-10-00-00--1-");
  EXPECT_NE(e["url"].get<std::string>().find("/editor-v2.html?recordingId=2024-05-01%2010%3A00%3A00%20%281%29"
                                             "&videoPath=%2F"),
            std::string::npos);
  EXPECT_EQ(e["width"], 1600);
  EXPECT_EQ(core.invoke("make_editor_window_visible", id).status, 200);

  EXPECT_EQ(core.invoke("close_window", {{"label", "nope"}}).status, 200);
  EXPECT_EQ(core.invoke("close_window", {{"label", "main"}}).status, 200);
  EXPECT_TRUE(has_window(core, "main"));
  EXPECT_EQ(core.invoke("close_window", {{"label", "settings"}}).status, 200);
  EXPECT_FALSE(has_window(core, "settings"));
  EXPECT_EQ(window(core, "main")->at("visible"), true);
}

// The delayed destroy of a closed editor must not hit a new editor that reuses
// the label within the 5 s.
TEST_F(Agreed, DelayedEditorDestroyKeepsAReopenedEditor) {
  const Json editor{{"recordingId", "rec1"},
                    {"videoPath", (core.recordings() / "rec1" / "recording.mp4").string()},
                    {"isV2", true},
                    {"title", "E"}};
  core.invoke("show_editor_window", editor);
  ASSERT_TRUE(wait_window(core, "editor-rec1"));
  ASSERT_EQ(core.invoke_as("editor-rec1", "plugin:event|listen", {{"event", "close-requested"}}).status, 200);
  core.invoke("test:close_request", {{"label", "editor-rec1"}});
  ASSERT_TRUE(core.wait_for_log("Editor window closing, showing main window"));
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true; }));
  // The page finishes and destroys its window; the user opens the editor again.
  ASSERT_EQ(core.invoke_as("editor-rec1", "plugin:window|destroy", Json::object()).status, 200);
  ASSERT_EQ(core.invoke("show_editor_window", editor).status, 200);
  // A second editor closed now is destroyed after the first one's delayed destroy
  // has run: once it is gone, so is the moment the reopened editor could be hit.
  const Json sentinel{{"recordingId", "later"},
                      {"videoPath", (core.recordings() / "later" / "recording.mp4").string()},
                      {"isV2", true},
                      {"title", "L"}};
  core.invoke("show_editor_window", sentinel);
  ASSERT_TRUE(wait_window(core, "editor-later"));
  core.invoke_as("editor-later", "plugin:event|listen", {{"event", "close-requested"}});
  core.invoke("test:close_request", {{"label", "editor-later"}});
  ASSERT_TRUE(wait_until([&] { return !has_window(core, "editor-later"); }, 60s));
  EXPECT_TRUE(has_window(core, "editor-rec1"));
}

TEST_F(Agreed, ClosedEditorIsDestroyedLaterWhenItsPageDoesNot) {
  core.invoke("show_editor_window", {{"recordingId", "r"},
                                     {"videoPath", (core.recordings() / "r" / "recording.mp4").string()},
                                     {"isV2", true},
                                     {"title", "E"}});
  ASSERT_TRUE(wait_window(core, "editor-r"));
  core.invoke_as("editor-r", "plugin:event|listen", {{"event", "close-requested"}});
  core.invoke("test:close_request", {{"label", "editor-r"}});
  ASSERT_TRUE(core.wait_for_log("Editor window closing"));
  EXPECT_TRUE(has_window(core, "editor-r"));
  EXPECT_TRUE(wait_until([&] { return !has_window(core, "editor-r"); }, 30s));
}

TEST_F(Agreed, TrayRelabelsOnLanguageChange) {
  auto emit = [&](Json payload) {
    return core.invoke_as("main", "plugin:event|emit", {{"event", "language-changed"}, {"payload", payload}});
  };
  auto open_label = [&] { return core.invoke("test:tray").json()["menu"][0]["label"]; };
  ASSERT_EQ(emit({{"language", "zh-TW"}}).status, 200);
  EXPECT_TRUE(wait_until([&] { return open_label() == "開啟 Vantelor"; }, 30s));
  emit({{"language", "ko"}});
  emit({{"language", "ko"}});
  EXPECT_TRUE(wait_until([&] { return open_label() == "Vantelor 열기"; }, 30s));
  emit(Json{{"lang", "fr"}});
  emit(Json{{"language", 5}});
  emit({{"language", "zh-CN"}});
  EXPECT_TRUE(wait_until([&] { return open_label() == "Open Vantelor"; }, 30s));
  const std::string log = core.log();
  std::size_t updates = 0;
  for (auto p = log.find("Updating tray menu to language: ko"); p != std::string::npos;
       p = log.find("Updating tray menu to language: ko", p + 1)) {
    ++updates;
  }
  EXPECT_EQ(updates, 1u);
  EXPECT_EQ(log.find("Updating tray menu to language: fr"), std::string::npos);
  EXPECT_EQ(core.invoke("test:tray").json()["language"], "zh-CN");
}

TEST_F(Agreed, TrayBringsMainBackAndOpensWindows) {
  ASSERT_EQ(core.invoke_as("main", "plugin:window|destroy", Json::object()).status, 200);
  ASSERT_TRUE(wait_until([&] { return !has_window(core, "main"); }, 30s));
  core.invoke("test:tray_double_click");
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true && w["focused"] == true; }));
  EXPECT_TRUE(core.wait_for_log("Main window not found; recreating it"));
  core.invoke("test:close_request", {{"label", "main"}});
  ASSERT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == false; }));
  core.invoke("test:tray_click", {{"id", "open_app"}});
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true; }));

  core.invoke("test:tray_click", {{"id", "library"}});
  ASSERT_TRUE(wait_window(core, "library"));
  EXPECT_EQ(window(core, "library")->at("title"), "Library");
  EXPECT_EQ(window(core, "main")->at("visible"), true);  // until the library page asks to be shown
  core.invoke("test:tray_click", {{"id", "library"}});
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == false; }));
  EXPECT_EQ(window(core, "library")->at("visible"), true);
  core.invoke("test:tray_click", {{"id", "settings"}});
  EXPECT_TRUE(wait_window(core, "settings", [](const Json& w) { return w["title"] == "Settings"; }));
}

TEST_F(Agreed, TrayQuitEndsWithZeroWhileWindowsAreOpen) {
  core.invoke("show_main_window");
  core.invoke("test:tray_click", {{"id", "quit"}});
  EXPECT_EQ(core.wait_exit(), 0);
  EXPECT_NE(core.log().find("Tray: Quit clicked"), std::string::npos);
}

TEST_F(Agreed, SecondLaunchHandsOverAndRebuildsMain) {
  core.invoke_as("main", "plugin:window|destroy", Json::object());
  ASSERT_TRUE(wait_until([&] { return !has_window(core, "main"); }, 30s));
  EXPECT_EQ(core.second_launch({"one", "two \"2\""}), 0);
  EXPECT_TRUE(core.wait_for_log(R"(New instance attempted with args: [")"));
  EXPECT_NE(core.log().find(R"(", "one", "two \"2\""])"), std::string::npos) << core.log();
  EXPECT_TRUE(wait_window(core, "main", [](const Json& w) { return w["visible"] == true && w["focused"] == true; }));
  EXPECT_TRUE(core.wait_for_log("[SingleInstance] Focused main window"));
}

TEST_F(Agreed, ShellOperationsFollowTheGrants) {
  EXPECT_EQ(core.invoke_as("main", "plugin:window|set_title", {{"value", "Picked"}}).status, 200);
  EXPECT_EQ(window(core, "main")->at("title"), "Picked");
  const auto os = core.invoke_as("main", "plugin:os|locale", Json::object());
  EXPECT_EQ(os.status, 400);
  EXPECT_EQ(core.invoke_as("main", "plugin:window|set_fullscreen", Json::object()).status, 404);
  EXPECT_EQ(core.invoke_as("main", "plugin:opener|open_url", {{"url", "https://example.org"}}).status, 200);
  EXPECT_EQ(core.invoke_as("main", "plugin:opener|open_url", {{"url", "file:///etc/passwd"}}).status, 400);
  EXPECT_EQ(core.invoke_as("main", "plugin:opener|open_path", {{"path", "/etc/passwd"}}).status, 400);
  EXPECT_EQ(core.invoke("test:opened").json(), Json::array({"url https://example.org"}));
  EXPECT_EQ(core.invoke("plugin:app|version").json(), "1.0.6");
}

TEST_F(Agreed, FileDialogAnswersAndCancels) {
  EXPECT_EQ(core.invoke_as("editor-x", "plugin:dialog|open", Json::object()).json(), nullptr);
  core.invoke("test:answer_dialog", {{"paths", {"/tmp/a.png"}}});
  EXPECT_EQ(core.invoke_as("editor-x", "plugin:dialog|open", Json::object()).json(), "/tmp/a.png");
  core.invoke("test:answer_dialog", {{"paths", nullptr}});
  EXPECT_EQ(core.invoke_as("editor-x", "plugin:dialog|save", Json::object()).json(), nullptr);
}

// Without a session runtime folder the socket goes into a folder of the user's own.
struct NoRuntimeFolder {
  TempDir temp;
  std::filesystem::path folder() const { return temp.path() / ("vantelor-" + std::to_string(getuid())); }
  CoreProcess::Env env() const { return {{"XDG_RUNTIME_DIR", std::nullopt}, {"TMPDIR", temp.path().string()}}; }
};

std::string second_log(const CoreProcess& core) { return read_file(core.home().parent_path() / "second.log"); }

TEST(SingleInstance, WithoutARuntimeFolderTheSocketIsInAPrivateOne) {
  NoRuntimeFolder run;
  CoreProcess core(run.env());
  ASSERT_TRUE(core.started()) << core.log();
  struct stat st {};
  ASSERT_EQ(lstat(run.folder().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  EXPECT_TRUE(std::filesystem::exists(run.folder() / "app.vantelor.sock"));
  EXPECT_EQ(core.second_launch({"again"}), 0);
  EXPECT_TRUE(core.wait_for_log("New instance attempted with args: ["));
  const std::string second = second_log(core);
  EXPECT_NE(second.find("INFO"), std::string::npos) << second;
  EXPECT_NE(second.find("Another instance is running; handed over"), std::string::npos) << second;
}

TEST(SingleInstance, AFolderOthersCanReachIsNotUsed) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"open to everyone",
       [](const std::filesystem::path& f) {
         std::filesystem::create_directory(f);
         chmod(f.c_str(), 0777);
       }},
      {"a link to a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory_symlink("/tmp", f); }},
  };
  for (const Case& c : cases) {
    NoRuntimeFolder run;
    c.make(run.folder());
    CoreProcess core(run.env());
    ASSERT_TRUE(core.started()) << c.what << "\n" << core.log();
    EXPECT_TRUE(core.wait_for_log("is not a private folder of this user")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(run.folder() / "app.vantelor.sock")) << c.what;
  }
}

// A process of another user listening where the running instance's socket would be.
class ForeignListener {
 public:
  explicit ForeignListener(const std::filesystem::path& path) {
    int ready[2], report[2];
    if (pipe(ready) != 0 || pipe(report) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(report[0]);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      // Bound while still root (the folder is root's), listening as nobody: the
      // listener's credentials are the ones at listen().
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 ||
          listen(fd, 4) != 0) {
        _exit(2);
      }
      (void)!write(ready[1], "r", 1);
      pollfd p{fd, POLLIN, 0};
      long received = -1;
      if (poll(&p, 1, 60'000) == 1) {
        const int client = accept(fd, nullptr, nullptr);
        received = 0;
        char buf[4096];
        for (ssize_t n; (n = read(client, buf, sizeof buf)) > 0;) received += n;
      }
      (void)!write(report[1], &received, sizeof received);
      _exit(0);
    }
    close(ready[1]);
    close(report[1]);
    char byte = 0;
    listening_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    report_ = report[0];
  }
  ~ForeignListener() {
    if (report_ >= 0) close(report_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool listening() const { return listening_; }
  // What a caller sent it: -1 when nobody called.
  long received() {
    long n = -1;
    if (read(report_, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) return -1;
    return n;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  bool listening_ = false;
};

TEST(SingleInstance, NothingIsHandedToAListenerOfAnotherUser) {
  ASSERT_EQ(getuid(), 0u) << "needs root: the listener of another user is made with setuid";
  std::unique_ptr<ForeignListener> foreign;
  CoreProcess core({.prepare = [&](const std::filesystem::path& home) {
    foreign = std::make_unique<ForeignListener>(home.parent_path() / "run" / "app.vantelor.sock");
  }});
  ASSERT_TRUE(foreign && foreign->listening());
  // It started as the first instance instead of handing its launch over.
  ASSERT_TRUE(core.started()) << core.log();
  EXPECT_EQ(foreign->received(), 0);
  EXPECT_TRUE(core.wait_for_log("is not this user's (uid 65534); not handing over")) << core.log();
  EXPECT_EQ(core.log().find("Another instance is running"), std::string::npos);
}

TEST(TestControl, AbsentWithoutTheSwitch) {
  CoreProcess core;
  ASSERT_TRUE(core.started()) << core.log();
  EXPECT_EQ(core.invoke("test:windows").status, 404);
  const HttpCall no_token{"POST", "/ipc/show_main_window", "{}", {{"Content-Type", "application/json"}}, false, true};
  EXPECT_EQ(core.request(no_token).status, 403);
}

}  // namespace
}  // namespace vantelor::test
