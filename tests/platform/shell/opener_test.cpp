// The reveal falls back to opening the folder when the file manager's call fails,
// and, when that fails too, names both causes in the log; no file manager or opener on this
// machine fails on request: a scripted launcher.
#include "platform/shell/opener.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

class ScriptedOpener : public FileOpener {
 public:
  Status launch_detached(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return done();
  }
  Status launch_watched(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return answer(opener_error);
  }
  Status run_to_end(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return answer(dbus_error);
  }
  std::optional<std::string> dbus_error;
  std::optional<std::string> opener_error;
  std::vector<std::vector<std::string>> launched;

 private:
  static Status answer(const std::optional<std::string>& error) {
    if (error) return fail(*error);
    return done();
  }
};

TEST(FileOpener, RevealFallsBackToTheParentFolder) {
  ScriptedOpener opener;
  opener.dbus_error = "exit status 1";
  EXPECT_TRUE(reveal_with_file_manager(opener, "/home/u/My Videos/it's.mp4").ok());
  ASSERT_EQ(opener.launched.size(), 2u);
  EXPECT_EQ(opener.launched[0].front(), "gdbus");
  EXPECT_EQ(opener.launched[1], (std::vector<std::string>{"xdg-open", "/home/u/My Videos"}));

  opener.launched.clear();
  opener.opener_error = "exit status 3";
  {
    // The user is told what is missing; the two programs' own words go to the log.
    test::LogCapture log;
    EXPECT_EQ(show_in_file_manager(opener, "/v/cap/recording.mp4", "/v/cap").error(), kNoFolderOpener);
    EXPECT_TRUE(log.contains(std::string(kNoFolderOpener) + " (file manager: exit status 1; xdg-open: exit status 3)"));
  }
  ASSERT_EQ(opener.launched.size(), 2u);
  EXPECT_EQ(opener.launched[1], (std::vector<std::string>{"xdg-open", "/v/cap"}));

  opener.launched.clear();
  opener.dbus_error.reset();
  EXPECT_TRUE(show_in_file_manager(opener, "/v/cap/recording.mp4", "/v/cap").ok());
  EXPECT_EQ(opener.launched.size(), 1u) << "the folder is not opened when the file manager showed it";
}

TEST(FileOpener, UrisCannotBreakOutOfTheDbusArgument) {
  EXPECT_EQ(file_uri("/a b/it's ['x'].mp4"), "file:///a%20b/it%27s%20%5B%27x%27%5D.mp4");
}

}  // namespace
}  // namespace vantelor
