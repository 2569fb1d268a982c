// Desktop tests: the real zenity on the screen, answered as a user answers it
// (xdotool types into its fields and presses keys), with no portal on the bus.
// Every wait is on a window appearing or going, bounded only against a hang.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/shell/file_dialog.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <atomic>
#include <future>
#include <optional>
#include <sstream>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
constexpr auto kCeiling = 60s;

ProbeResult xdotool(const Args& args) { return run_probe("xdotool", args, probe_options(kCeiling)); }

bool has_type(const std::string& id, const std::string& type) {
  return run_probe("xprop", {"-id", id, "_NET_WM_WINDOW_TYPE"}, probe_options(kCeiling)).out.find(type) !=
         std::string::npos;
}

// The dialog's windows of one type. The chooser and its questions are dialogs; the
// location field's completion list is a window of the same program too, shown a
// while after typing (on a busy desktop, late enough to be taken for a question).
Args visible_windows(const std::string& type) {
  Args ids;
  std::stringstream out(xdotool({"search", "--onlyvisible", "--class", "zenity"}).out);
  for (std::string id; out >> id;)
    if (has_type(id, type)) ids.push_back(id);
  return ids;
}
Args visible_dialog_windows() { return visible_windows("_NET_WM_WINDOW_TYPE_DIALOG"); }

class FileDialogDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "needs an X display (DISPLAY): run under scripts/test or desktop_start";
    ASSERT_TRUE(search_path("zenity")) << "needs zenity (scripts/setup installs it)";
    ASSERT_TRUE(search_path("xdotool")) << "needs xdotool (scripts/setup installs it)";
    ASSERT_TRUE(search_path("xprop")) << "needs xprop (scripts/setup installs x11-utils)";
    std::filesystem::create_directories(dir_ / "pictures");
    for (const char* name : {"a.png", "b.JPG", "notes.txt"}) write_file(dir_ / "pictures" / name, "x");
    title_ = "Vantelor dialog test " + std::to_string(::getpid()) + "-" + std::to_string(++count_);
  }

  // A dialog a failed step left open must not hold the test's end.
  void TearDown() override { dialogs_.stop(); }

  // Opens the dialog on a worker, as the shell does, and waits for its window.
  std::string open(DialogOptions options) {
    options.title = title_;
    answer_ = std::async(std::launch::async, [this, options] { return dialogs_.show(options); });
    const ProbeResult found = xdotool({"search", "--sync", "--name", "^" + title_ + "$"});
    std::string id = found.out.substr(0, found.out.find('\n'));
    if (!id.empty()) xdotool({"windowactivate", "--sync", id});
    return id;
  }
  void keys(const Args& names) {
    Args args{"key", "--clearmodifiers"};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
  }
  void type(const std::string& text) { xdotool({"type", "--delay", "10", text}); }
  // A question of the dialog's, if one is shown.
  std::optional<std::string> question_of(const std::string& dialog) {
    for (const std::string& id : visible_dialog_windows())
      if (id != dialog) return id;
    return std::nullopt;
  }
  // Presses Return after a path typed into the location field until the dialog
  // answers. The field looks the name up as it is typed and may open its completion
  // list, a while later on a busy desktop: a Return that meets the list takes its
  // entry instead of the dialog's button, and a user presses it again. Only for
  // dialogs that ask nothing back, where a second Return cannot answer a question.
  void confirm_typed_path() {
    constexpr auto kAgainAfter = 3s;
    const auto deadline = std::chrono::steady_clock::now() + kCeiling;
    do {
      keys({"Return"});
    } while (answer_.wait_for(kAgainAfter) != std::future_status::ready && std::chrono::steady_clock::now() < deadline);
  }
  // Waits for the dialog's question window and presses `key` in it. Keys go to the
  // focused window, and on a busy desktop the question can be shown a while before
  // it takes the focus, so it is activated first.
  bool answer_question(const std::string& dialog, const std::string& key) {
    std::optional<std::string> question;
    if (!wait_until([&] { return (question = question_of(dialog)).has_value(); }, kCeiling)) return false;
    xdotool({"windowactivate", "--sync", *question});
    keys({key});
    return true;
  }
  DialogAnswer answer() {
    if (answer_.wait_for(kCeiling) != std::future_status::ready) {
      ADD_FAILURE() << "the dialog did not answer";
      keys({"Escape"});
    }
    return answer_.get();
  }

  TempDir dir_;
  std::string title_;
  ScopedEnv no_bus_{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.path().string()};  // no bus socket there either
  NativeFileDialogs dialogs_;
  std::future<DialogAnswer> answer_;
  static inline int count_ = 0;
};

TEST_F(FileDialogDesktopTest, ASaveOffersTheDefaultNameInItsFolder) {
  DialogOptions o;
  o.save = true;
  o.default_path = (dir_ / "Export 1.mp4").string();
  o.filters = {{"MP4", {"mp4"}}};
  ASSERT_FALSE(open(o).empty()) << "no dialog window appeared";
  keys({"Return"});  // the offered name, as it is
  const DialogAnswer a = answer();
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.paths, Args{(dir_ / "Export 1.mp4").string()});
}

TEST_F(FileDialogDesktopTest, SavingOverAFileAsksFirstAndARefusalKeepsTheDialogOpen) {
  const auto existing = dir_ / "taken.mp4";
  write_file(existing, "old");
  DialogOptions o;
  o.save = true;
  // Offered as the name, so no typing meets the location field's completion list,
  // whose Return would not reach the dialog's button.
  o.default_path = existing.string();
  const std::string dialog = open(o);
  ASSERT_FALSE(dialog.empty()) << "no dialog window appeared";
  keys({"Return"});
  ASSERT_TRUE(answer_question(dialog, "Escape")) << "no overwrite question";  // "Cancel": back in the dialog
  ASSERT_TRUE(wait_until([] { return visible_dialog_windows().size() == 1; }, kCeiling));
  EXPECT_NE(answer_.wait_for(0s), std::future_status::ready);

  xdotool({"windowactivate", "--sync", dialog});
  keys({"Return"});
  ASSERT_TRUE(answer_question(dialog, "Return")) << "no overwrite question the second time";  // "Replace"
  const DialogAnswer a = answer();
  EXPECT_EQ(a.paths, Args{existing.string()});
  EXPECT_EQ(read_file(existing), "old");  // the dialog only chooses
}

TEST_F(FileDialogDesktopTest, AnOpenTakesThePathTypedIntoItsLocationField) {
  DialogOptions o;
  o.default_path = dir_.path().string();
  ASSERT_FALSE(open(o).empty()) << "no dialog window appeared";
  keys({"ctrl+l"});
  type((dir_ / "pictures" / "notes.txt").string());
  confirm_typed_path();
  EXPECT_EQ(answer().paths, Args{(dir_ / "pictures" / "notes.txt").string()});
}

TEST_F(FileDialogDesktopTest, AnOpenForSeveralShowsOnlyWhatTheFilterAdmits) {
  DialogOptions o;
  o.multiple = true;
  o.default_path = (dir_ / "pictures").string();
  o.filters = {{"Image", {"png", "jpg"}}};
  ASSERT_FALSE(open(o).empty()) << "no dialog window appeared";
  keys({"ctrl+a", "Return"});  // every file the list shows
  DialogAnswer a = answer();
  ASSERT_TRUE(a.paths) << a.error;
  std::sort(a.paths->begin(), a.paths->end());
  EXPECT_EQ(a.paths, (Args{(dir_ / "pictures" / "a.png").string(), (dir_ / "pictures" / "b.JPG").string()}));
}

TEST_F(FileDialogDesktopTest, AFolderDialogAnswersTheFolder) {
  DialogOptions o;
  o.directory = true;
  o.default_path = dir_.path().string();
  ASSERT_FALSE(open(o).empty()) << "no dialog window appeared";
  keys({"ctrl+l"});
  type((dir_ / "pictures").string() + "/");
  confirm_typed_path();
  EXPECT_EQ(answer().paths, Args{(dir_ / "pictures").string()});
}

TEST_F(FileDialogDesktopTest, EscapeIsACancelAndNothingElse) {
  DialogOptions o;
  o.save = true;
  o.default_path = "Clip.mp4";
  ASSERT_FALSE(open(o).empty()) << "no dialog window appeared";
  keys({"Escape"});
  const DialogAnswer a = answer();
  EXPECT_FALSE(a.paths);
  EXPECT_EQ(a.error, "");
}

}  // namespace
}  // namespace vantelor::test
