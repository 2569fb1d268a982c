// Showing a capture in the file manager with the real programs: FileManager1's
// ShowItems on a private session bus where a file manager answers there, else the
// real xdg-open of the folder (through the handler the user's settings name), and,
// with no bus and no xdg-open, an error naming what is missing and a log line
// saying why both failed.
#include "library/open_requests.h"
#include "platform/shell/dbus_connection.h"
#include "platform/shell/opener.h"
#include "process/child_process.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A session bus of the test's own, ended with the test.
class PrivateBus {
 public:
  PrivateBus() {
    auto child = ChildProcess::spawn({.program = "dbus-daemon", .args = {"--session", "--nofork", "--print-address=1"}});
    if (!child) {
      error_ = "dbus-daemon: " + child.error();
      return;
    }
    daemon_.emplace(std::move(*child));
    char c = 0;
    while (daemon_->read_stdout(&c, 1) == 1 && c != '\n') address_ += c;
    if (address_.empty()) error_ = "dbus-daemon printed no address";
  }
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

 private:
  std::optional<ChildProcess> daemon_;  // killed and reaped when the test ends
  std::string address_;
  std::string error_;
};

// The part of a file manager the reveal talks to: owns the name on the bus and
// answers ShowItems, keeping the addresses it was asked to show.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address) {
    auto bus = dbus::Connection::open(address);
    if (!bus || !bus->request_name("org.freedesktop.FileManager1")) return;
    owned_ = true;
    thread_ = std::thread([this, b = std::move(*bus)]() mutable { serve(std::move(b)); });
  }
  ~FakeFileManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool owned() const { return owned_; }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  void serve(dbus::Connection bus) {
    bus.set_handler([&](DBusMessage* m) {
      if (!dbus_message_is_method_call(m, "org.freedesktop.FileManager1", "ShowItems")) return false;
      {
        std::lock_guard lock(mutex_);
        for (dbus::Reader uris = dbus::Reader(m).recurse(); uris.type() == DBUS_TYPE_STRING; uris.next()) {
          shown_.push_back(uris.str());
        }
      }
      dbus::Message reply = dbus::Message::reply_to(m);
      bus.send(reply);
      bus.flush();
      return true;
    });
    // The timeout only lets the loop see the stop flag.
    while (!stop_ && bus.pump(50)) {
    }
  }

  bool owned_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> shown_;
};

class RevealFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(capture_);
    write_file(capture_ / "recording.mp4", "not really a video");
    // The user's own default for folders, which xdg-open of a plain desktop honours.
    write_script(dir_ / "handler", "echo \"$1\" >> '" + (dir_ / "handled").string() + "'");
    write_file(dir_ / "data/applications/folders.desktop",
               "[Desktop Entry]\nType=Application\nName=Folders\nExec=" + (dir_ / "handler").string() +
                   " %f\nMimeType=inode/directory;\n");
    write_file(dir_ / "config/mimeapps.list", "[Default Applications]\ninode/directory=folders.desktop\n");
  }

  std::string handled() { return read_file(dir_ / "handled"); }

  TempDir dir_;
  const fs::path capture_ = dir_ / "recordings/2025-01-01 capture";
  ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").string()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
  ScopedEnv data_dirs_{"XDG_DATA_DIRS", (dir_ / "none").string()};
  ScopedEnv config_dirs_{"XDG_CONFIG_DIRS", (dir_ / "none").string()};
  // A plain desktop: xdg-open asks the settings above, not a desktop's own opener.
  ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", std::nullopt};
  ScopedEnv session_{"DESKTOP_SESSION", std::nullopt};
  ScopedEnv display_{"DISPLAY", std::string(":0")};
};

TEST_F(RevealFallback, AnsweringFileManagerShowsTheVideoAndNothingElseRuns) {
  PrivateBus bus;
  ASSERT_TRUE(bus.error().empty()) << bus.error();
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  FakeFileManager manager(bus.address());
  ASSERT_TRUE(manager.owned());
  auto opener = make_file_opener(std::nullopt);

  const fs::path root = capture_.parent_path();
  const IdCheck any_id = [](std::string_view) { return done(); };
  ASSERT_TRUE(open_recording_folder(root, capture_.filename().string(), *opener, any_id)) << "open folder";
  const PathAllowance in_root = [&](const fs::path& p) { return p.string().rfind(fs::canonical(root).string() + "/", 0) == 0; };
  ASSERT_TRUE(reveal_file_in_folder((capture_ / "recording.mp4").string(), in_root, *opener)) << "reveal";
  const std::string video = file_uri(fs::canonical(capture_ / "recording.mp4").string());
  EXPECT_EQ(manager.shown(), (std::vector<std::string>{video, video}));
  EXPECT_EQ(handled(), "") << "xdg-open ran although the file manager answered";
}

TEST_F(RevealFallback, WithoutFileManagerXdgOpenOpensTheFolder) {
  PrivateBus bus;  // a bus on which nobody owns the file manager's name
  ASSERT_TRUE(bus.error().empty()) << bus.error();
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
  auto opener = make_file_opener(std::nullopt);

  ASSERT_TRUE(show_in_file_manager(*opener, (capture_ / "recording.mp4").string(), capture_.string()).ok());
  // The handler finished before xdg-open answered.
  EXPECT_EQ(handled(), capture_.string() + "\n");
}

TEST_F(RevealFallback, NoBusAndNoXdgOpenSayWhyBothFailed) {
  // gdbus stays reachable; xdg-open is not on the path.
  fs::create_directories(dir_ / "bin");
  fs::create_symlink("/usr/bin/gdbus", dir_ / "bin/gdbus");
  ScopedEnv path("PATH", (dir_ / "bin").string());
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "no-bus").string());
  auto opener = make_file_opener(std::nullopt);

  LogCapture log;
  const auto shown = show_in_file_manager(*opener, (capture_ / "recording.mp4").string(), capture_.string());
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error(), kNoFolderOpener);
  const std::vector<std::string> lines = log.all();
  std::string cause = kNoFolderOpener;
  cause += " (file manager: ";
  const auto why = std::find_if(lines.begin(), lines.end(),
                                [&cause](const std::string& l) { return l.find(cause) != std::string::npos; });
  ASSERT_NE(why, lines.end()) << "the log says why both failed";
  EXPECT_NE(why->find("; xdg-open: No such file or directory"), std::string::npos) << *why;
  EXPECT_EQ(handled(), "");
}

}  // namespace
}  // namespace vantelor::test
