// The title guard on a real X display: a window of the browser's process that is
// named by its address is renamed at once; other windows and other titles are left
// as they are. Windows of our own stand in for the browser's.
// gtest first: the X headers define None, which gtest uses as a name.
#include <gtest/gtest.h>

#include "platform/shell/title_guard.h"
#include "platform/x11_display.h"
#include "support/core_process.h"

#include <X11/Xatom.h>
#include <unistd.h>

namespace vantelor::test {
namespace {

using namespace std::chrono_literals;

TEST(AddressTitle, TellsTheBrowsersAddressNamesFromPageTitles) {
  const std::vector<std::string> hosts = {"127.0.0.1", "localhost"};
  struct Case {
    const char* title;
    bool address;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"127.0.0.1_/", true},                 // an app window before its page
           {"127.0.0.1_/editor-v2.html", true},
           {"127.0.0.1:37411/?terms=true&label=terms", true},  // the page committed, untitled
           {"localhost:37411/index.html?label=main", true},
           {"127.0.0.1", true},
           {"http://127.0.0.1:37411/", true},
           {"about:blank", true},
           {"data:text/html,x", true},
           {"Vantelor", false},
           {"Terms of Service - Vantelor", false},
           {"127.0.0.1 is the loopback address", false},  // a page's own title that starts so
           {"localhostel", false},
           {"", false},
           {"ライブラリ", false},
       }) {
    EXPECT_EQ(is_address_title(c.title, hosts), c.address) << c.title;
  }
}

class TitleGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
    x_ = X11Display::open();
    ASSERT_TRUE(x_);
    guard_ = WindowTitleGuard::start({"127.0.0.1", "localhost"}, "Vantelor");
    ASSERT_TRUE(guard_);
  }
  void TearDown() override {
    for (Window w : windows_) XDestroyWindow(x_.get(), w);
    if (x_) XFlush(x_.get());
  }

  // An unmapped top-level window that says it belongs to `pid`, as the browser's do.
  Window window_of(pid_t pid) {
    Display* d = x_.get();
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const unsigned long value = static_cast<unsigned long>(pid);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(d);
    windows_.push_back(w);
    return w;
  }

  void set_title(Window w, const std::string& title) {
    Display* d = x_.get();
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace, bytes,
                    static_cast<int>(title.size()));
    XChangeProperty(d, w, XA_WM_NAME, utf8, 8, PropModeReplace, bytes, static_cast<int>(title.size()));
    XFlush(d);
  }

  std::string title(Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(x_.get(), w, property, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      out.assign(reinterpret_cast<char*>(data), count);
    }
    if (data) XFree(data);
    return out;
  }
  std::string net_name(Window w) { return title(w, XInternAtom(x_.get(), "_NET_WM_NAME", False)); }

  X11Display x_;
  std::unique_ptr<WindowTitleGuard> guard_;
  std::vector<Window> windows_;
};

TEST_F(TitleGuardTest, RenamesTheBrowsersAddressTitledWindowsOnly) {
  const pid_t browser = ::getpid();
  guard_->set_browser_pid(browser);
  const Window unknown = window_of(browser);
  const Window known = window_of(browser);
  // Another program's window: init's process, never the test beside this one (ctest runs
  // the cases side by side, and a neighbour's pid is often this one's plus one).
  const Window other = window_of(1);
  guard_->name_window(known, "Terms of Service - Vantelor");

  set_title(unknown, "127.0.0.1_/");
  set_title(known, "127.0.0.1:41000/?terms=true&label=terms");
  set_title(other, "127.0.0.1:41000/");
  EXPECT_TRUE(wait_until([&] { return net_name(unknown) == "Vantelor"; }, 10s)) << net_name(unknown);
  EXPECT_TRUE(wait_until([&] { return net_name(known) == "Terms of Service - Vantelor"; }, 10s)) << net_name(known);
  EXPECT_EQ(title(known, XA_WM_NAME), "Terms of Service - Vantelor");

  // A page's own title stays, and so does every title of another program's window.
  set_title(known, "ライブラリ");
  const Window probe = window_of(browser);
  set_title(probe, "127.0.0.1_/probe");  // renamed after the titles above were seen
  ASSERT_TRUE(wait_until([&] { return net_name(probe) == "Vantelor"; }, 10s));
  EXPECT_EQ(net_name(known), "ライブラリ");
  EXPECT_EQ(net_name(other), "127.0.0.1:41000/");
}

TEST_F(TitleGuardTest, FindsAMarkedWindowAndNamesItAtOnce) {
  guard_->set_browser_pid(::getpid());
  const Window w = window_of(::getpid());
  guard_->expect_marker("vantelor-window-42", "Library");
  EXPECT_EQ(guard_->wait_marked("vantelor-window-42", 50ms), std::nullopt);  // not marked yet
  set_title(w, "vantelor-window-42");
  EXPECT_EQ(guard_->wait_marked("vantelor-window-42", 10s), std::optional<Window>(w));
  EXPECT_TRUE(wait_until([&] { return net_name(w) == "Library"; }, 10s)) << net_name(w);
  // Found once: the marker is forgotten, and the window keeps its name for a later reload.
  EXPECT_EQ(guard_->wait_marked("vantelor-window-42", 10ms), std::nullopt);
  set_title(w, "127.0.0.1:41000/?library=true&label=library");
  EXPECT_TRUE(wait_until([&] { return net_name(w) == "Library"; }, 10s)) << net_name(w);
}

}  // namespace
}  // namespace vantelor::test
