// Programs started for the user, and processes an earlier run left behind.
#include "process/child_process.h"
#include "process/opened_programs.h"
#include "process/self_exec.h"
#include "process/stray_processes.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <random>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;

TEST(OpenedPrograms, FinishedProgramsAreReapedAndRunningOnesOutliveTheOwner) {
  std::string marker = "vantelor-opened-" + std::to_string(std::random_device{}());
  {
    OpenedPrograms programs;
    ASSERT_TRUE(programs.start("true", {}));
    // "; :" keeps the shell from replacing itself with sleep, so the marker stays.
    ASSERT_TRUE(programs.start("/bin/sh", {"-c", "sleep 30; :", marker}));
    for (int i = 0; i < 250 && programs.running() > 1; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(programs.running(), 1u);
    for (int i = 0; i < 500 && processes_with_argument(marker).empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(programs.start("vantelor-no-such-opener", {}));
  }
  // The owner is gone; the user's program is not. The shell forks to run sleep, and
  // until that fork has become sleep it shows the shell's arguments too.
  auto left = processes_with_argument(marker);
  for (int i = 0; i < 1000 && left.size() > 1; ++i) {
    std::this_thread::sleep_for(10ms);
    left = processes_with_argument(marker);
  }
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(end_processes_with_argument(marker, 2s), 1u);
  EXPECT_TRUE(processes_with_argument(marker).empty());
}

// The way out ends the core's own children (an FFmpeg job) and reaps them; the
// programs it opened for the user keep running.
TEST(OpenedPrograms, TheWayOutEndsOwnChildrenButNotTheUsersPrograms) {
  const std::string marker = "vantelor-users-" + std::to_string(std::random_device{}());
  OpenedPrograms programs;
  ASSERT_TRUE(programs.start("/bin/sh", {"-c", "sleep 30; :", marker}));
  auto job = ChildProcess::spawn({.program = "/bin/sh", .args = {"-c", "sleep 30; :"}});
  ASSERT_TRUE(job) << job.error();
  EXPECT_GE(end_child_processes(2s), 1u);
  const auto ended = job->wait_for(0ms);
  ASSERT_TRUE(ended.has_value());  // reaped already: no zombie left
  EXPECT_EQ(programs.running(), 1u);
  EXPECT_EQ(end_processes_with_argument(marker, 2s), 1u);
}

TEST(StrayProcesses, OnlyAWholeArgumentMatches) {
  const std::string marker = "--user-data-dir=/tmp/vantelor-stray-" + std::to_string(std::random_device{}());
  auto child = ChildProcess::spawn({"/bin/sh", {"-c", "sleep 30; :", marker}});
  ASSERT_TRUE(child);
  // Until the exec, the child still shows the test's own command line; and the
  // shell's own fork for sleep carries the marker until that fork has become sleep.
  const std::vector<pid_t> only_the_shell{child->pid()};
  for (int i = 0; i < 3000 && processes_with_argument(marker) != only_the_shell; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(processes_with_argument(marker), only_the_shell);
  EXPECT_TRUE(processes_with_argument(marker.substr(0, marker.size() - 1)).empty());
  EXPECT_TRUE(processes_with_argument(marker + "x").empty());
  EXPECT_EQ(end_processes_with_argument(marker, 2s), 1u);
  auto ended = child->wait_for(30s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->signal, SIGTERM);
}

// Processes that end while the list is read (as a desktop's do all the time) are
// passed over; a read that fails on one of them must not end the caller. The
// processes come and go from shells of their own: forked from this test they would
// hold its address space still at every fork, which under the address sanitizer
// stalls the reads for minutes.
TEST(StrayProcesses, ProcessesEndingMidReadArePassedOver) {
  std::vector<ChildProcess> churn;
  for (int t = 0; t < 4; ++t) {
    auto shell = ChildProcess::spawn({.program = "/bin/sh", .args = {"-c", "while :; do /bin/true; done"}});
    ASSERT_TRUE(shell) << shell.error();
    churn.push_back(std::move(*shell));
  }
  const std::string marker = "--user-data-dir=/tmp/vantelor-churn-" + std::to_string(std::random_device{}());
  int thrown = 0;
  for (int i = 0; i < 400; ++i) {
    try {
      EXPECT_TRUE(processes_with_argument(marker).empty());
    } catch (const std::exception&) {
      ++thrown;
    }
  }
  EXPECT_EQ(thrown, 0);
  // The shells and the processes they started end with them (each child's group).
}

}  // namespace
}  // namespace vantelor
