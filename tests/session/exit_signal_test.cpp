// The way out when the system ends the core (a logout's SIGTERM, Ctrl+C's SIGINT):
// it does not wait for a running FFmpeg job, and a capture that cannot finish in
// time is marked as one the application ended.
#include "session/capture_in_progress.h"

#include "export/export_fixture.h"
#include "session/session_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <future>
#include <optional>

namespace vantelor::test {
namespace {

// The processes whose command line holds `text`; the core is left out.
std::vector<pid_t> processes_naming(const std::string& text, pid_t core) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos || std::stol(name) == core) continue;
    std::string cmdline = read_text(entry.path() / "cmdline");
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    if (cmdline.find(text) != std::string::npos) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

bool gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

// A core whose FFmpeg reads the mux's and the compression's input at its own pace
// (two minutes of it): the real FFmpeg, slowed, so a job is surely running when
// the test acts on it.
class SlowJobs {
 public:
  SlowJobs() {
    write_script(tools_ / "ffmpeg", "case \"$*\" in *-shortest*|*-crf*) exec /usr/bin/ffmpeg -re \"$@\";; esac\n"
                                    "exec /usr/bin/ffmpeg \"$@\"");
    core_.emplace(CoreProcess::Env{{"PATH", tools_.path().string() + ":/usr/bin:/bin"}});
    fs::create_directories(cap());
    const ProbeResult made = run_ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=120", "-c:v",
                                         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-y",
                                         (cap() / "long.mp4").string()});
    EXPECT_TRUE(made.exit.success()) << made.err;
    make_wav(cap() / "voice.wav", "sine=duration=120");
  }
  CoreProcess& core() { return *core_; }
  fs::path cap() const { return core_->recordings() / "cap"; }

  // Starts the command; answers once its FFmpeg runs, with that FFmpeg's pids.
  std::vector<pid_t> start(const std::string& command, const Json& args) {
    answer_ = std::async(std::launch::async, [this, command, args] { return core_->invoke(command, args); });
    std::vector<pid_t> job;
    // By its whole path: other tests' FFmpeg runs write partial files of that name too.
    const std::string partial = (cap() / "out.partial.mp4").string();
    EXPECT_TRUE(wait_until([&] { return !(job = processes_naming(partial, core_->pid())).empty(); },
                           std::chrono::seconds(30)))
        << core_->log();
    return job;
  }
  HttpReply answer() { return answer_.get(); }

  Json mux_args() const {
    return {{"videoPath", (cap() / "long.mp4").string()},
            {"audioPath", (cap() / "voice.wav").string()},
            {"outputPath", (cap() / "out.mp4").string()}};
  }

 private:
  TempDir tools_;
  std::optional<CoreProcess> core_;
  std::future<HttpReply> answer_;
};

class ExitSignal : public ::testing::TestWithParam<int> {};

TEST_P(ExitSignal, EndsARunningFfmpegJobInsteadOfWaitingForIt) {
  const int signal = GetParam();
  SlowJobs jobs;
  ASSERT_TRUE(jobs.core().started()) << jobs.core().log();
  const std::vector<pid_t> job = jobs.start("mux_audio", jobs.mux_args());
  ASSERT_FALSE(job.empty());
  ASSERT_EQ(::kill(jobs.core().pid(), signal), 0);
  // The job had two minutes to go; the core ends well before.
  const std::optional<int> code = jobs.core().wait_exit(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << jobs.core().log();
  EXPECT_EQ(*code, 128 + signal);
  for (pid_t pid : job) EXPECT_TRUE(wait_until([&] { return gone(pid); }, std::chrono::seconds(5))) << pid;
  EXPECT_TRUE(processes_naming(jobs.cap().string(), jobs.core().pid()).empty());
  EXPECT_FALSE(fs::exists(jobs.cap() / "out.mp4"));
  EXPECT_TRUE(fs::exists(jobs.cap() / "long.mp4"));
  (void)jobs.answer();  // the connection ended with the core
}

// An FFmpeg killed from outside says nothing of its own: the answer says how it ended.
TEST(KilledFfmpegJob, TheAnswerNamesTheCause) {
  struct Case {
    const char* command;
    std::function<Json(const SlowJobs&)> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"mux_audio", [](const SlowJobs& j) { return j.mux_args(); },
       "Audio muxing failed: FFmpeg was stopped by a signal (signal: 9)"},
      {"compress_video",
       [](const SlowJobs& j) {
         return Json{{"inputPath", (j.cap() / "long.mp4").string()},
                     {"outputPath", (j.cap() / "out.mp4").string()},
                     {"totalFrames", 1200}};
       },
       "FFmpeg compression failed (exit code: None): FFmpeg was stopped by a signal (signal: 9)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SlowJobs jobs;
    ASSERT_TRUE(jobs.core().started()) << jobs.core().log();
    const std::vector<pid_t> job = jobs.start(c.command, c.args(jobs));
    ASSERT_FALSE(job.empty());
    for (pid_t pid : job) ::kill(pid, SIGKILL);
    const HttpReply r = jobs.answer();
    EXPECT_EQ(r.json(), c.error) << r.body;
    EXPECT_FALSE(fs::exists(jobs.cap() / "out.mp4"));
    EXPECT_FALSE(fs::exists(jobs.cap() / "out.partial.mp4"));
  }
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, ExitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

// A capture the system ends while it runs: its stop makes no copy that could
// outlast the exit, the fragmented video is the capture's video, and the folder is
// marked as a capture the application's end cut short, with its tracks kept.
TEST(ExitSignalCapture, ACaptureEndedBySigtermKeepsItsFragmentedVideoAndIsMarkedCutShort) {
  TempDir tools;
  const fs::path copies = tools.path() / "copies.log";
  make_fake_ffmpeg(tools.path(), "case \"$*\" in *recording.mp4.tmp*) echo copy >> '" + copies.string() + "';; esac\n");
  SessionCore s(CoreProcess::Env{{"PATH", tools.path().string() + ":/usr/bin:/bin"}});
  ASSERT_TRUE(s.core.started()) << s.core.log();
  const auto [id, started_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  const fs::path folder = s.root() / id;

  ASSERT_EQ(::kill(s.core.pid(), SIGTERM), 0);
  const std::optional<int> code = s.core.wait_exit(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << s.core.log();
  EXPECT_EQ(*code, 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(copies)) << s.core.log();
  ASSERT_TRUE(fs::exists(folder / "error.json")) << s.core.log();
  EXPECT_EQ(OJson::parse(read_text(folder / "error.json"))["message"], kInterruptedCaptureText);
  EXPECT_FALSE(fs::exists(folder / kCaptureInProgressName));
  EXPECT_FALSE(fs::exists(folder / "recording.mp4.tmp"));
  // A machine too busy for the exit's deadline ends the stop half-way (the test
  // below); otherwise the stop wrote everything but the copy.
  if (s.core.log().find("Exit deadline reached") == std::string::npos) {
    EXPECT_NE(s.core.log().find("The video stays fragmented: the program is ending"), std::string::npos)
        << s.core.log();
    EXPECT_FALSE(fs::exists(folder / "tracks.reserve"));
    EXPECT_TRUE(fs::exists(folder / "metadata.msgpack"));
    EXPECT_GT(OJson::parse(read_text(folder / "track_sync.json"))["screen_duration_ms"].get<std::uint64_t>(), 0u);
    const std::string errors =
        run_output("ffmpeg -v error -i '" + (folder / "recording.mp4").string() + "' -f null - 2>&1");
    EXPECT_EQ(errors, "") << "the fragmented video decodes to its end";
  }
}

// A capture whose encoder will not be done in time (its FFmpeg lingers after
// closing the file): the deadline ends it, and the folder is marked as a capture
// the application ended, as the next start would find it.
TEST(ExitSignalCapture, ACaptureThatCannotFinishInTimeIsMarkedCutShort) {
  TempDir tools;
  make_fake_ffmpeg(tools.path(),
                   "case \"$*\" in *recording.mp4*) /usr/bin/ffmpeg \"$@\"; sleep 60; exit 0;; esac\n");
  SessionCore s(CoreProcess::Env{{"PATH", tools.path().string() + ":/usr/bin:/bin"}});
  ASSERT_TRUE(s.core.started()) << s.core.log();
  const auto [id, started_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  const fs::path folder = s.root() / id;

  ASSERT_EQ(::kill(s.core.pid(), SIGTERM), 0);
  const std::optional<int> code = s.core.wait_exit(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << s.core.log();
  EXPECT_EQ(*code, 128 + SIGTERM);
  EXPECT_TRUE(s.core.wait_for_log("Exit deadline reached")) << s.core.log();
  ASSERT_TRUE(fs::exists(folder / "error.json")) << s.core.log();
  EXPECT_EQ(OJson::parse(read_text(folder / "error.json"))["message"], kInterruptedCaptureText);
  EXPECT_FALSE(fs::exists(folder / kCaptureInProgressName));
  EXPECT_TRUE(processes_naming(folder.string(), s.core.pid()).empty());

  // What the cut-off stop left on its way goes at the next start; the capture stays.
  CoreProcess restarted(with_recording(folder));
  ASSERT_TRUE(restarted.started()) << restarted.log();
  const fs::path again = restarted.recordings() / id;
  for (const char* gone : {"recording.mp4.tmp", "tracks.reserve"}) EXPECT_FALSE(fs::exists(again / gone)) << gone;
  EXPECT_TRUE(fs::exists(again / "recording.mp4"));
  EXPECT_EQ(restarted.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
}

}  // namespace
}  // namespace vantelor::test
