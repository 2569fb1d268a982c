// The reveal falls back to opening the folder when the file manager's call fails,
// and names both causes when that fails too; no file manager or opener on this
// machine fails on request: a scripted launcher.
#include "platform/shell/opener.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

class ScriptedOpener : public FileOpener {
 public:
  ShellResult launch_detached(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return std::nullopt;
  }
  ShellResult launch_watched(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return opener_error;
  }
  ShellResult run_to_end(const std::vector<std::string>& argv) override {
    launched.push_back(argv);
    return dbus_error;
  }
  ShellResult dbus_error;
  ShellResult opener_error;
  std::vector<std::vector<std::string>> launched;
};

TEST(FileOpener, RevealFallsBackToTheParentFolder) {
  ScriptedOpener opener;
  opener.dbus_error = "exit status 1";
  EXPECT_EQ(reveal_with_file_manager(opener, "/home/u/My Videos/it's.mp4"), std::nullopt);
  ASSERT_EQ(opener.launched.size(), 2u);
  EXPECT_EQ(opener.launched[0].front(), "gdbus");
  EXPECT_EQ(opener.launched[1], (std::vector<std::string>{"xdg-open", "/home/u/My Videos"}));

  opener.launched.clear();
  opener.opener_error = "exit status 3";
  EXPECT_EQ(show_in_file_manager(opener, "/v/cap/recording.mp4", "/v/cap"),
            std::string(kNoFolderOpener) + " (file manager: exit status 1; xdg-open: exit status 3)");
  ASSERT_EQ(opener.launched.size(), 2u);
  EXPECT_EQ(opener.launched[1], (std::vector<std::string>{"xdg-open", "/v/cap"}));

  opener.launched.clear();
  opener.dbus_error.reset();
  EXPECT_EQ(show_in_file_manager(opener, "/v/cap/recording.mp4", "/v/cap"), std::nullopt);
  EXPECT_EQ(opener.launched.size(), 1u) << "the folder is not opened when the file manager showed it";
}

TEST(FileOpener, UrisCannotBreakOutOfTheDbusArgument) {
  EXPECT_EQ(file_uri("/a b/it's ['x'].mp4"), "file:///a%20b/it%27s%20%5B%27x%27%5D.mp4");
}

}  // namespace
}  // namespace vantelor
