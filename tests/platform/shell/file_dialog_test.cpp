// The shell's file dialogs away from the screen: which route a desktop gets, what
// each program is told, how a program's ending reads, and the portal route over a
// private session bus with a stand-in portal.
#include <gtest/gtest.h>

#include "platform/shell/file_dialog.h"
#include "support/core_process.h"
#include "support/fake_portal.h"
#include "support/test_support.h"

#include <future>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

DialogOptions save_mp4() {
  DialogOptions o;
  o.save = true;
  o.title = "Export";
  o.default_path = "Clip.mp4";
  o.filters = {{"MP4", {"mp4"}}};
  o.parent_window = 0x1a2b;
  return o;
}

TEST(FileDialogArguments, EachProgramIsToldTheFolderNameFiltersAndParent) {
  const DialogStart start{"/home/u/Videos", "Clip.mp4"};
  DialogOptions open_many;
  open_many.multiple = true;
  open_many.filters = {{"Image", {"png", ".JPG"}}, {"Bad|name", {"gif", "two words"}}};
  DialogOptions folder;
  folder.directory = true;
  folder.filters = {{"Ignored", {"x"}}};

  struct Case {
    const char* name;
    DialogOptions options;
    Args zenity;
    Args kdialog;
  } cases[] = {
      {"save",
       save_mp4(),
       {"--file-selection", "--title=Export", "--save", "--confirm-overwrite", "--filename=/home/u/Videos/Clip.mp4",
        "--file-filter=MP4 | *.mp4 *.MP4", "--attach=6699", "--modal"},
       {"--title", "Export", "--attach", "6699", "--getsavefilename", "/home/u/Videos/Clip.mp4", "MP4 (*.mp4 *.MP4)"}},
      {"open several",
       open_many,
       {"--file-selection", "--multiple", "--separator=\n", "--filename=/home/u/Videos/",
        "--file-filter=Image | *.png *.PNG *.jpg *.JPG", "--file-filter=Bad/name | *.gif *.GIF"},
       {"--multiple", "--separate-output", "--getopenfilename", "/home/u/Videos",
        "Image (*.png *.PNG *.jpg *.JPG)\nBad/name (*.gif *.GIF)"}},
      {"folder",
       folder,
       {"--file-selection", "--directory", "--filename=/home/u/Videos/"},
       {"--getexistingdirectory", "/home/u/Videos"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zenity_arguments(c.options, start), c.zenity) << c.name;
    EXPECT_EQ(kdialog_arguments(c.options, start), c.kdialog) << c.name;
  }
}

TEST(FileDialogStart, ABareNameOpensWhereTheLastChoiceWasAndAMissingFolderAtHome) {
  TempDir home, last;
  std::filesystem::create_directories(home / "Videos");
  ScopedEnv home_env("HOME", home.path().string());
  struct Case {
    std::string default_path;
    std::filesystem::path last_folder;
    DialogStart expected;
  } cases[] = {
      {"Clip.mp4", last.path(), {last.path(), "Clip.mp4"}},
      {"Clip.mp4", "", {home.path(), "Clip.mp4"}},
      {"Clip.mp4", "/no/such/folder", {home.path(), "Clip.mp4"}},
      {(home / "Videos" / "Other.gif").string(), last.path(), {home / "Videos", "Other.gif"}},
      {(home / "Videos").string(), last.path(), {home / "Videos", ""}},
      {"/no/such/folder/x.mp4", last.path(), {last.path(), "x.mp4"}},
      {"", last.path(), {last.path(), ""}},
  };
  for (const auto& c : cases) {
    DialogOptions o;
    o.default_path = c.default_path;
    const DialogStart got = dialog_start(o, c.last_folder);
    EXPECT_EQ(got.folder, c.expected.folder) << c.default_path;
    EXPECT_EQ(got.name, c.expected.name) << c.default_path;
  }
}

// A desktop without a portal and without any dialog program.
struct BareDesktop {
  TempDir empty;
  ScopedEnv path{"PATH", empty.path().string()};
  ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", empty.path().string()};
  ScopedEnv display{"DISPLAY", ":99"};
};

TEST(FileDialogRoutes, NoRouteAtAllSaysWhatToInstallForTheDesktop) {
  BareDesktop bare;
  for (auto [desktop, text] : {std::pair{"openbox", "Install zenity (Debian: apt install zenity)"},
                               std::pair{"KDE", "Install kdialog (Debian: apt install kdialog)"}}) {
    ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
    NativeFileDialogs dialogs;
    const DialogAnswer answer = dialogs.show(save_mp4());
    EXPECT_FALSE(answer.paths);
    EXPECT_EQ(answer.error, std::string("No file dialog is available on this desktop. ") + text);
  }
}

TEST(FileDialogRoutes, KdeGetsKdialogAndEveryOtherDesktopZenity) {
  DialogDesktop d;
  d.graphical = true;
  d.zenity = "/usr/bin/zenity";
  d.kdialog = "/usr/bin/kdialog";
  EXPECT_EQ(dialog_program_for(d), DialogProgram::Zenity);
  d.kde = true;
  EXPECT_EQ(dialog_program_for(d), DialogProgram::Kdialog);
  d.kdialog.reset();
  EXPECT_EQ(dialog_program_for(d), DialogProgram::Zenity);
  d.graphical = false;
  EXPECT_EQ(dialog_program_for(d), std::nullopt);
}

// Endings the real programs give only on broken desktops.
TEST(FileDialogProgram, HowAProgramEndsIsWhatTheDialogAnswers) {
  TempDir dir;
  std::atomic<bool> stop{false};
  struct Case {
    const char* body;
    std::optional<Args> paths;
    std::string error;
  } cases[] = {
      {"printf '/a b/one.png\\n/two.png\\n'", Args{"/a b/one.png", "/two.png"}, ""},
      {"exit 1", std::nullopt, ""},
      {"echo '(zenity:1): Gtk-WARNING **: cannot open display: :9' >&2; exit 1", std::nullopt,
       "zenity: (zenity:1): Gtk-WARNING **: cannot open display: :9"},
      {"echo 'something broke' >&2; exit 255", std::nullopt,
       "zenity failed (ExitStatus(ExitStatus(255))): something broke"},
  };
  for (const auto& c : cases) {
    const auto program = write_script(dir / "zenity", c.body);
    const DialogAnswer answer = run_dialog_program(program, {}, stop);
    EXPECT_EQ(answer.paths, c.paths) << c.body;
    EXPECT_EQ(answer.error, c.error) << c.body;
  }
}

TEST(FileDialogProgram, ShuttingDownEndsAnOpenDialogAsCancelled) {
  TempDir dir;
  const auto started = dir / "started";
  const auto program = write_script(dir / "zenity", "touch '" + started.string() + "'; exec sleep 600");
  std::atomic<bool> stop{false};
  auto answer = std::async(std::launch::async, [&] { return run_dialog_program(program, {}, stop); });
  ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(started); }, 30s));
  stop = true;
  ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
  const DialogAnswer a = answer.get();
  EXPECT_FALSE(a.paths);
  EXPECT_EQ(a.error, "");
}

class PortalFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().empty()) << bus_.error();
    bus_env_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address());
  }
  PrivateSessionBus bus_;
  BareDesktop bare_;  // a route past the portal would end in the no-dialog text
  std::optional<ScopedEnv> bus_env_;
};

TEST_F(PortalFileDialogTest, ASaveAsksThePortalWithEverythingAndAnswersItsChoice) {
  FakePortal portal(bus_.address());
  ASSERT_TRUE(portal.ready());
  TempDir home;
  ScopedEnv home_env("HOME", home.path().string());
  portal.answer_next({0, {"file:///tmp/My%20Clip.mp4"}});

  NativeFileDialogs dialogs;
  const DialogAnswer answer = dialogs.show(save_mp4());
  EXPECT_EQ(answer.error, "");
  EXPECT_EQ(answer.paths, Args{"/tmp/My Clip.mp4"});

  const auto requests = portal.requests();
  ASSERT_EQ(requests.size(), 1u);
  const PortalRequest& r = requests[0];
  EXPECT_EQ(r.method, "SaveFile");
  EXPECT_EQ(r.parent_window, "x11:1a2b");
  EXPECT_EQ(r.title, "Export");
  EXPECT_EQ(r.strings.at("current_name"), "Clip.mp4");
  EXPECT_EQ(r.current_folder, home.path().string());
  EXPECT_TRUE(r.flags.at("modal"));
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].first, "MP4");
  EXPECT_EQ(r.filters[0].second, (Args{"*.mp4", "*.MP4"}));
  EXPECT_EQ(r.current_filter, "MP4");

  // The next dialog opens where this one chose.
  portal.answer_next({1, {}});
  EXPECT_FALSE(dialogs.show(save_mp4()).paths);
  ASSERT_EQ(portal.requests().size(), 2u);
  EXPECT_EQ(portal.requests()[1].current_folder, "/tmp");
}

TEST_F(PortalFileDialogTest, AnOpenForSeveralAnswersEveryLocalFile) {
  FakePortal portal(bus_.address());
  ASSERT_TRUE(portal.ready());
  portal.answer_next({0, {"file:///tmp/a.png", "file://localhost/tmp/b%23.jpg", "https://example.invalid/c.png"}});
  DialogOptions o;
  o.multiple = true;
  o.filters = {{"Image", {"png", "jpg"}}};
  const DialogAnswer answer = NativeFileDialogs().show(o);
  EXPECT_EQ(answer.paths, (Args{"/tmp/a.png", "/tmp/b#.jpg"}));
  ASSERT_EQ(portal.requests().size(), 1u);
  EXPECT_EQ(portal.requests()[0].method, "OpenFile");
  EXPECT_TRUE(portal.requests()[0].flags.at("multiple"));
  EXPECT_FALSE(portal.requests()[0].flags.at("modal"));
}

TEST_F(PortalFileDialogTest, TheUsersCancelIsFinalButAPortalFailureFallsThrough) {
  FakePortal portal(bus_.address());
  ASSERT_TRUE(portal.ready());
  portal.answer_next({1, {}});
  const DialogAnswer cancelled = NativeFileDialogs().show(save_mp4());
  EXPECT_FALSE(cancelled.paths);
  EXPECT_EQ(cancelled.error, "");

  portal.answer_next({2, {}});
  EXPECT_EQ(NativeFileDialogs().show(save_mp4()).error.rfind(kNoFileDialog, 0), 0u);
}

TEST_F(PortalFileDialogTest, APortalWithoutAFileChooserIsPassedOver) {
  FakePortal portal(bus_.address(), /*with_chooser=*/false);
  ASSERT_TRUE(portal.ready());
  EXPECT_EQ(NativeFileDialogs().show(save_mp4()).error.rfind(kNoFileDialog, 0), 0u);
  EXPECT_TRUE(portal.requests().empty());
}

TEST_F(PortalFileDialogTest, ShuttingDownClosesTheOpenRequest) {
  FakePortal portal(bus_.address());
  ASSERT_TRUE(portal.ready());
  NativeFileDialogs dialogs;
  auto answer = std::async(std::launch::async, [&] { return dialogs.show(save_mp4()); });
  ASSERT_TRUE(wait_until([&] { return portal.requests().size() == 1; }, 30s));
  dialogs.stop();
  ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(answer.get().paths);
  ASSERT_TRUE(wait_until([&] { return portal.closed().size() == 1; }, 30s));
  EXPECT_EQ(portal.closed()[0].rfind("/org/freedesktop/portal/desktop/request/", 0), 0u);
}

}  // namespace
}  // namespace vantelor::test
