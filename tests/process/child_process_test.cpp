#include "process/child_process.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <pthread.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// A killed grandchild may linger as a zombie until init reaps it: that is dead too.
bool process_alive(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'Z';
}

TEST(ChildProcess, StartFailuresAnswerTheOsReason) {
  TempDir dir;
  test::write_file(dir / "plain", "not a program");
  auto missing = ChildProcess::spawn({dir / "absent", {}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  auto not_executable = ChildProcess::spawn({dir / "plain", {}});
  ASSERT_FALSE(not_executable);
  EXPECT_EQ(not_executable.error(), "Permission denied (os error 13)");
  auto not_on_path = run_probe("vantelor-no-such-program", {});
  EXPECT_FALSE(not_on_path.started());
  EXPECT_EQ(not_on_path.spawn_error, "No such file or directory (os error 2)");
}

TEST(ChildProcess, ArgumentsReachTheChildUnchangedWithoutAShell) {
  const std::vector<std::string> args{"a b", "$HOME", "; echo no", "", "\"q\""};
  auto r = run_probe("/usr/bin/printf", [&] {
    std::vector<std::string> v{"[%s]"};
    v.insert(v.end(), args.begin(), args.end());
    return v;
  }());
  ASSERT_TRUE(r.started());
  EXPECT_EQ(r.out, "[a b][$HOME][; echo no][][\"q\"]");
}

TEST(ChildProcess, WritingToADeadChildIsAnErrorNotACrash) {
  auto child = ChildProcess::spawn({"/bin/true", {}, StdinMode::Pipe});
  ASSERT_TRUE(child);
  child->wait();
  const std::string block(1 << 16, 'x');
  Status s = done();
  for (int i = 0; i < 64 && s; ++i) s = child->write_stdin(block);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Broken pipe (os error 32)");
}

// A pipe end leaked into a second child would keep the first child's stdin open,
// so it would never see the end of its input.
TEST(ChildProcess, PipesAreNotInheritedByLaterChildren) {
  auto cat = ChildProcess::spawn({"/bin/cat", {}, StdinMode::Pipe});
  ASSERT_TRUE(cat);
  auto sleeper = ChildProcess::spawn({"/bin/sleep", {"5"}});
  ASSERT_TRUE(sleeper);
  // The child holds its three streams and ls's own directory handle, nothing else.
  const auto listing = run_probe("/bin/ls", {"/proc/self/fd"});
  std::istringstream lines(listing.out);
  std::vector<std::string> extra;
  for (std::string fd; std::getline(lines, fd);) {
    if (fd != "0" && fd != "1" && fd != "2") extra.push_back(fd);
  }
  EXPECT_EQ(extra.size(), 1u) << listing.out;
  ASSERT_TRUE(cat->write_stdin("hello"));
  cat->close_stdin();
  auto ended = cat->wait_for(30s);
  ASSERT_TRUE(ended) << "cat did not see the end of its input";
  EXPECT_TRUE(ended->success());
  char buffer[16] = {};
  EXPECT_EQ(cat->read_stdout(buffer, sizeof buffer), 5);
  EXPECT_TRUE(sleeper->running());
}

TEST(ChildProcess, DestructorEndsAndReapsTheChild) {
  pid_t pid = -1;
  {
    auto child = ChildProcess::spawn({"/bin/sleep", {"30"}});
    ASSERT_TRUE(child);
    pid = child->pid();
    EXPECT_TRUE(process_alive(pid));
  }
  EXPECT_FALSE(process_alive(pid));
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);  // already reaped
}

TEST(ChildProcess, StdinPipeCanBeRaisedToOneMebibyte) {
  auto child = ChildProcess::spawn({"/bin/cat", {}, StdinMode::Pipe});
  ASSERT_TRUE(child);
  EXPECT_EQ(child->raise_stdin_pipe_size(), 1 << 20);
}

TEST(ChildProcess, ExitCodesAndSignalsAreTold) {
  auto code = run_probe("/bin/sh", {"-c", "exit 3"});
  EXPECT_EQ(code.exit.code, 3);
  EXPECT_EQ(code.exit.describe(), "ExitStatus(ExitStatus(3))");
  auto child = ChildProcess::spawn({"/bin/sleep", {"30"}});
  ASSERT_TRUE(child);
  child->terminate();
  const ExitInfo info = child->wait();
  EXPECT_FALSE(info.code);
  EXPECT_EQ(info.signal, SIGTERM);
}

// Each family of failure texts says how a child ended in its own words, and pages,
// logs and the tests of those families read them: a real exit and a real kill in
// every form.
TEST(ChildProcess, EveryExitFormKeepsItsWords) {
  const ExitInfo exited = run_probe("/bin/sh", {"-c", "exit 3"}).exit;
  const ExitInfo killed = run_probe("/bin/sh", {"-c", "kill -9 $$"}).exit;
  ASSERT_EQ(exited.code, 3);
  ASSERT_FALSE(killed.code);
  struct Case {
    ExitTextForm form;
    std::string exited;
    std::string killed;
  };
  const std::vector<Case> cases = {
      {ExitTextForm::Code, "exit code: 3", "signal: 9"},
      {ExitTextForm::CodeOption, "exit code: Some(3)", "signal: 9"},
      {ExitTextForm::CodeOrNone, "exit code: Some(3)", "exit code: None"},
      {ExitTextForm::Debug, "ExitStatus(ExitStatus(3))", "signal 9"},
      {ExitTextForm::PlainStatus, "exit status 3", "signal 9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exited.text(c.form), c.exited);
    EXPECT_EQ(killed.text(c.form), c.killed);
  }
}

// The browser reads its DevTools pipe on fixed descriptors; whatever numbers the
// core's ends have, the child finds them at 3 and 4 and nothing else leaks.
TEST(ChildProcess, InheritedDescriptorsArriveAtTheirNumbers) {
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe2(to_child, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(from_child, O_CLOEXEC), 0);
  ChildSpec launch_settings{.program = "/bin/sh", .args = {"-c", "read line <&3; echo \"got $line\" >&4"}};
  // The child's ends swapped on purpose: fd 4 of the child comes from a lower number.
  launch_settings.inherited_fds = {{to_child[0], 3}, {from_child[1], 4}};
  auto child = ChildProcess::spawn(launch_settings);
  ASSERT_TRUE(child) << child.error();
  ::close(to_child[0]);
  ::close(from_child[1]);
  ASSERT_EQ(::write(to_child[1], "ping\n", 5), 5);
  ::close(to_child[1]);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = ::read(from_child[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  ::close(from_child[0]);
  EXPECT_EQ(got, "got ping\n");
  EXPECT_TRUE(child->wait().success());
}

// A descriptor opened elsewhere without close-on-exec (a listening socket, say)
// stays with the core: the child holds only its three streams and what it was handed.
TEST(ChildProcess, OnlyPlacedDescriptorsReachTheChild) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);  // inheritable on purpose
  ASSERT_GE(listener, 0);
  const int high = ::fcntl(listener, F_DUPFD, 40);  // above every placed number, also inheritable
  ASSERT_GE(high, 0);
  int handed[2];
  ASSERT_EQ(pipe2(handed, O_CLOEXEC), 0);
  // cat waits on its stdin, so its descriptors can be read while it runs. Once it
  // has echoed a line it is past the loader, whose own short-lived opens would
  // otherwise show.
  ChildSpec launch_settings{.program = "cat", .stdin_mode = StdinMode::Pipe};
  launch_settings.inherited_fds = {{handed[1], 3}};
  auto child = ChildProcess::spawn(launch_settings);
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE(child->write_stdin("x\n"));
  char echoed[2] = {};
  ASSERT_EQ(child->read_stdout(echoed, sizeof echoed), 2);
  std::set<int> open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(child->pid()) + "/fd")) {
    open.insert(std::stoi(entry.path().filename().string()));
  }
  EXPECT_EQ(open, (std::set<int>{0, 1, 2, 3}));
  child->close_stdin();
  EXPECT_TRUE(child->wait().success());
  ::close(listener);
  ::close(high);
  ::close(handed[0]);
  ::close(handed[1]);
}

// What the core ignores or blocks for itself must not reach its children: a
// browser that ignores SIGTERM would survive every orderly end.
TEST(ChildProcess, ChildStartsWithDefaultSignalsAndNothingBlocked) {
  struct sigaction ignore {}, old_term {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGTERM, &ignore, &old_term);
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  ::pthread_sigmask(SIG_BLOCK, &block, &old_mask);
  auto r = run_probe("/bin/cat", {"/proc/self/status"});
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  ::sigaction(SIGTERM, &old_term, nullptr);
  EXPECT_NE(r.out.find("SigIgn:\t0000000000000000"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("SigBlk:\t0000000000000000"), std::string::npos) << r.out;
}

// The nice value is set before the program runs, so whatever it starts inherits it.
TEST(ChildProcess, NiceValueIsTheChildsFromItsFirstInstruction) {
  ChildSpec launch_settings{.program = "/bin/sh", .args = {"-c", "echo $(nice) $(sh -c nice)"}, .nice = 19};
  auto child = ChildProcess::spawn(launch_settings);
  ASSERT_TRUE(child);
  char out[16] = {};
  const auto got = child->read_stdout(out, sizeof out - 1);
  child->wait();
  EXPECT_EQ(std::string(out, got > 0 ? static_cast<std::size_t>(got) : 0), "19 19\n");
}

TEST(ChildProcess, StderrCanGoToAFile) {
  TempDir dir;
  ChildSpec launch_settings{.program = "/bin/sh", .args = {"-c", "echo one >&2"}, .capture_stderr = false};
  launch_settings.stderr_file = dir / "log";
  for (int i = 0; i < 2; ++i) {
    auto child = ChildProcess::spawn(launch_settings);
    ASSERT_TRUE(child);
    child->wait();
  }
  EXPECT_EQ(test::read_file(dir / "log"), "one\none\n");
  launch_settings.stderr_file = dir / "missing" / "log";
  auto refused = ChildProcess::spawn(launch_settings);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "No such file or directory (os error 2)");
}

// The kernel sends the parent-death signal when the starting thread ends, which
// is also what a killed core amounts to.
TEST(ChildProcess, ParentDeathSignalEndsTheChildWithItsStarter) {
  std::optional<ChildProcess> child;
  std::thread starter([&] {
    ChildSpec launch_settings{.program = "/bin/sleep", .args = {"30"}};
    launch_settings.parent_death_signal = SIGKILL;
    auto spawned = ChildProcess::spawn(launch_settings);
    if (spawned) child = std::move(*spawned);
  });
  starter.join();
  ASSERT_TRUE(child);
  auto ended = child->wait_for(30s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGKILL);
}

TEST(RunProbe, CollectsBothStreamsWithoutDeadlock) {
  // Each stream carries more than a pipe holds, so reading one after the other would hang.
  auto r = run_probe("/bin/sh", {"-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2; echo done"});
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out.size(), 300005u);
  EXPECT_EQ(r.err.size(), 300000u);
  EXPECT_TRUE(r.exit.success());
}

TEST(RunProbe, FeedsStdin) {
  ProbeOptions options;
  options.stdin_data = "piped text";
  auto r = run_probe("/bin/cat", {}, options);
  EXPECT_EQ(r.out, "piped text");
}

TEST(RunProbe, TimeLimitKillsTheWholeGroup) {
  TempDir dir;
  // The grandchild keeps the pipes open, so only the limit ends the wait.
  const auto script = test::write_script(dir / "hang", "sleep 30 & echo $! > '" + (dir / "pid").string() + "'\nsleep 30");
  const auto start = std::chrono::steady_clock::now();
  auto r = run_probe(script, {}, probe_options(300ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(r.timed_out);
  EXPECT_EQ(r.exit.signal, SIGKILL);
  const pid_t grandchild = std::stoi(test::read_file(dir / "pid"));
  for (int i = 0; i < 100 && process_alive(grandchild); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(process_alive(grandchild));
}

TEST(RunProbe, OutputBeyondTheCapIsDropped) {
  ProbeOptions options;
  options.max_output = 1000;
  auto r = run_probe("/bin/sh", {"-c", "head -c 100000 /dev/zero"}, options);
  EXPECT_EQ(r.out.size(), 1000u);
  EXPECT_TRUE(r.exit.success());
}

}  // namespace
}  // namespace vantelor
