// The trackers on the X11 backend, driven by xdotool on a private Xvfb of the
// test's own, so parallel tests moving the shared desktop's pointer or typing
// on it can't disturb the samples (and these keystrokes reach no other window).
#include "input/cursor_tracker.h"
#include "input/keyboard_tracker.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#undef CursorShape
#undef None

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vantelor {
namespace {

std::vector<std::string> summary(const std::vector<KeyboardEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    std::string s = e.key + (e.type == KeyEventType::Down ? " down" : " up");
    if (e.modifiers->ctrl) s += " ctrl";
    if (e.modifiers->alt) s += " alt";
    if (e.modifiers->shift) s += " shift";
    out.push_back(s);
  }
  return out;
}

// Generous: only a hang reaches it; a busy machine just samples later.
constexpr std::chrono::seconds kSeen{30};

class PrivateXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
    ASSERT_TRUE(start_server()) << "no private Xvfb could be started";
  }

  bool start_server() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    // The server writes its number and its newline in two writes, ends itself when
    // the second finds the pipe closed, and closes its side once both are out:
    // read to the end, never just the first piece.
    std::string announced;
    char buf[16];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
      if (n > 0) {
        announced.append(buf, static_cast<std::size_t>(n));
      } else if (errno != EINTR) {
        break;
      }
    }
    ::close(fds[0]);
    while (!announced.empty() && announced.back() == '\n') announced.pop_back();
    if (announced.empty()) return false;
    display_ = ":" + announced;
    Display* d = XOpenDisplay(display_.c_str());
    if (d) XCloseDisplay(d);
    return d != nullptr;
  }
  void TearDown() override { stop_server(); }

  void stop_server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  // Runs xdotool against the private display with the given arguments.
  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"DISPLAY=" + display_, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child;
    ASSERT_EQ(posix_spawnp(&child, "xdotool", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[1] << " on " << display_;
  }

  // Presses or releases one key, held until the tracker has reported the event
  // it makes: the tracker reads key states every 16 ms, so a key let go before a
  // sample saw it would be missed on a busy machine.
  void key_step(KeyboardTracker& tracker, const char* action, const char* key, const std::string& reported) {
    xdotool({action, key});
    const bool seen = test::wait_until(
        [&] {
          const auto events = summary(tracker.events());
          return std::find(events.begin(), events.end(), reported) != events.end();
        },
        kSeen);
    ASSERT_TRUE(seen) << action << " " << key << ": no \"" << reported << "\" reported";
  }

  std::string display_;
  pid_t pid_ = -1;
};

// A window of our own whose cursor carries a theme name, as toolkits name theirs.
struct NamedCursorWindow {
  Display* d = nullptr;
  Window w = 0;
  Cursor c = 0;
  NamedCursorWindow(const std::string& display, const char* name) {
    d = XOpenDisplay(display.c_str());
    if (!d) return;
    w = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 300, 200, 200, 0, 0, 0);
    Pixmap p = XCreatePixmap(d, w, 8, 8, 1);
    XColor black{};
    c = XCreatePixmapCursor(d, p, p, &black, &black, 0, 0);
    XFreePixmap(d, p);
    XFixesSetCursorName(d, c, name);
    XDefineCursor(d, w, c);
    XMapRaised(d, w);
    XSync(d, False);
  }
  ~NamedCursorWindow() {
    if (!d) return;
    XDestroyWindow(d, w);
    XFreeCursor(d, c);
    XCloseDisplay(d);
  }
};

TEST_F(PrivateXvfb, MovesClicksAndANamedCursorShape) {
  NamedCursorWindow window(display_, "hand2");
  ASSERT_NE(window.d, nullptr);
  auto input = make_x11_input_backend(display_.c_str());
  CursorTracker tracker(*input, 1280, 800, 100, 50);
  xdotool({"mousemove", "10", "10"});
  ASSERT_TRUE(tracker.start().ok());
  // Each step waits until the tracker has recorded the one before, so a sampling
  // thread that runs late on a busy machine still sees every state in turn.
  const auto recorded = [&](auto pred) {
    return test::wait_until(
        [&] {
          const auto changes = tracker.build_metadata_v2().cursor.changes;
          return std::any_of(changes.begin(), changes.end(), pred);
        },
        kSeen);
  };
  // The sampling thread takes the initial state on its first round, which may come
  // after start() has returned: a move before it would be taken as the start.
  ASSERT_TRUE(test::wait_until(
      [&] {
        const CursorState initial = tracker.build_metadata_v2().cursor.initial;
        return initial.x == -90 && initial.y == -40;
      },
      kSeen));
  xdotool({"mousemove", "60", "40"});
  ASSERT_TRUE(recorded([](const CursorChange& c) { return c.x == -40 && c.y == -10; }));
  xdotool({"mousedown", "1"});
  ASSERT_TRUE(recorded([](const CursorChange& c) { return c.button_pressed == true; }));
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(recorded([](const CursorChange& c) { return c.button_pressed == false; }));
  xdotool({"mousemove", "400", "400"});
  // The server shows the window's cursor a moment after the pointer arrives.
  ASSERT_TRUE(recorded([](const CursorChange& c) { return c.cursor_type == 2; }));
  const auto snapshots = tracker.stop();
  const auto metadata = tracker.build_metadata_v2();

  // Positions relative to the region at (100, 50); the unnamed root cursor is unknown.
  EXPECT_EQ(metadata.cursor.initial, (CursorState{-90, -40, false, 12}));
  const auto& changes = metadata.cursor.changes;
  const auto has = [&](auto pred) { return std::any_of(changes.begin(), changes.end(), pred); };
  EXPECT_TRUE(has([](const CursorChange& c) { return c.x == -40 && c.y == -10; }));
  EXPECT_TRUE(has([](const CursorChange& c) { return c.button_pressed == true && !c.x; }));
  EXPECT_TRUE(has([](const CursorChange& c) { return c.button_pressed == false; }));
  // The position and the shape may arrive in one sample or in two.
  EXPECT_TRUE(has([](const CursorChange& c) { return c.x == 300 && c.y == 350; }));
  EXPECT_TRUE(has([](const CursorChange& c) { return c.cursor_type == 2; }));
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(snapshots.back().cursor_type, CursorShape::PointingHand);
}


TEST_F(PrivateXvfb, ShortcutsAreStoredAndTypedTextIsNot) {
  auto input = make_x11_input_backend(display_.c_str());
  KeyboardTracker tracker(*input);
  ASSERT_TRUE(tracker.start().ok());
  const auto step = [&](const char* action, const char* key, const char* reported) {
    key_step(tracker, action, key, reported);
  };
  xdotool({"type", "--delay", "100", "hello"});
  step("keydown", "shift", "Shift down shift");
  // Shift+X is text: no event comes of it to wait for, so it is held as a hand holds it.
  xdotool({"keydown", "x", "sleep", "0.1", "keyup", "x"});
  step("keyup", "shift", "Shift up");
  step("keydown", "ctrl", "Control down ctrl");
  step("keydown", "c", "C down ctrl");
  step("keyup", "c", "C up ctrl");
  step("keyup", "ctrl", "Control up");
  step("keydown", "F5", "F5 down");
  step("keyup", "F5", "F5 up");
  const auto events = summary(tracker.stop());
  EXPECT_EQ(events, (std::vector<std::string>{"Shift down shift", "Shift up", "Control down ctrl", "C down ctrl",
                                              "C up ctrl", "Control up", "F5 down", "F5 up"}));
}

TEST_F(PrivateXvfb, AltGrTextIsNotStored) {
  auto input = make_x11_input_backend(display_.c_str());
  KeyboardTracker tracker(*input);
  ASSERT_TRUE(tracker.start().ok());
  const auto step = [&](const char* action, const char* key, const char* reported) {
    key_step(tracker, action, key, reported);
  };
  // AltGr and its letters make no event to wait for; each is held a tenth of a
  // second, as a hand holds them, and the Control press that follows shows the
  // tracker was sampling throughout.
  xdotool({"keydown", "ISO_Level3_Shift", "sleep", "0.1", "keydown", "q", "sleep", "0.1", "keyup", "q", "sleep", "0.1",
           "keyup", "ISO_Level3_Shift"});
  step("keydown", "ctrl", "Control down ctrl");
  xdotool({"keydown", "ISO_Level3_Shift", "sleep", "0.1", "keydown", "e", "sleep", "0.1", "keyup", "e", "sleep", "0.1",
           "keyup", "ISO_Level3_Shift"});
  step("keyup", "ctrl", "Control up");
  const auto events = summary(tracker.stop());
  EXPECT_EQ(events, (std::vector<std::string>{"Control down ctrl", "Control up"}));
}

TEST_F(PrivateXvfb, AVanishedDisplayIsNotFatal) {
  auto input = make_x11_input_backend(display_.c_str());
  ASSERT_TRUE(input->query_pointer().has_value());
  stop_server();
  EXPECT_FALSE(input->query_pointer().has_value());
  EXPECT_EQ(input->cursor_shape(), "unknown");
  EXPECT_FALSE(input->query_keyboard().pressed.any());
}

}  // namespace
}  // namespace vantelor
