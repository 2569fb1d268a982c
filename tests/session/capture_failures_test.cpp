// Captures that lose a part while they run: the encoder dying, a disk filling up.
#include "session/session_fixture.h"
#include "support/test_support.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace vantelor::test {
namespace {

// Room for the start's own files and little more; the tests fill the rest.
constexpr std::size_t kSmallDiskBytes = 1u << 20;

// The encoder of one capture: the process whose command line writes into that
// capture's folder.
std::optional<pid_t> encoder_of(const fs::path& video) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string cmdline = read_text(entry.path() / "cmdline");
    if (cmdline.find(video.string()) != std::string::npos && cmdline.find("ffmpeg") != std::string::npos) {
      return static_cast<pid_t>(std::stol(name));
    }
  }
  return std::nullopt;
}

TEST(CaptureFailures, AnEncoderKilledMidCaptureEndsItAsFailedWithoutAStop) {
  SessionCore s;
  ASSERT_TRUE(s.core.started());
  EventsClient bar(s.core, "recording-control");
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty());
  const fs::path folder = s.root() / id;
  // Mid-capture: the encoder runs and has written its first bytes.
  std::optional<pid_t> encoder;
  ASSERT_TRUE(wait_until(
      [&] {
        std::error_code ec;
        encoder = encoder_of(folder / "recording.mp4");
        return encoder && fs::file_size(folder / "recording.mp4", ec) > 0 && !ec;
      },
      std::chrono::seconds(60)))
      << s.core.log();
  ASSERT_EQ(::kill(*encoder, SIGKILL), 0);

  // The core ends the capture by itself, and the page hears the stop begin.
  std::optional<Json> progress;
  while ((progress = bar.wait_for("saving-progress", std::chrono::seconds(10)))) {
    if (progress->at("payload").at("progress") == 10) break;
  }
  ASSERT_TRUE(progress.has_value()) << s.core.log();
  ASSERT_TRUE(wait_until([&] { return fs::exists(folder / "error.json"); }, std::chrono::seconds(10)))
      << s.core.log();
  EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
  const std::string message = OJson::parse(read_text(folder / "error.json"))["message"].get<std::string>();
  EXPECT_EQ(message.rfind("Failed to finalize encoding: FFmpeg exited with signal: 9", 0), 0u) << message;
  // What the capture gathered besides the video stays with it.
  EXPECT_TRUE(fs::exists(folder / "metadata.msgpack"));
  EXPECT_EQ(OJson::parse(read_text(folder / "track_sync.json"))["reference_timestamp_ms"], start_ms);
  EXPECT_FALSE(fs::exists(folder / "capture_in_progress.json"));

  // The page's stop collects that outcome once; the slot is free for a new capture.
  const HttpReply collected = s.stop(id);
  EXPECT_EQ(collected.status, 400);
  EXPECT_EQ(collected.json(), message);
  EXPECT_EQ(s.stop(id).json(), "Recording not found: " + id);
  const auto [next, next_ms] = s.start(monitor_options());
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(s.core.invoke("cancel_recording", {{"recordingId", next}}).json(), nullptr);
}

// Every write into these names fails as on a full disk.
void fill_disk_for(const fs::path& folder, std::initializer_list<const char*> names) {
  for (const char* name : names) fs::create_symlink("/dev/full", folder / (std::string(name) + ".tmp"));
}

TEST(CaptureFailures, AFullDiskAtStopIsAnsweredAndTheFolderStillCountsAsFailed) {
  const fs::path bin = fs::temp_directory_path() / ("vantelor-full-disk-ffmpeg-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  make_failing_ffmpeg(bin);
  fs::path kept;
  std::string id;
  {
    SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))}});
    ASSERT_TRUE(s.core.started());
    id = s.start(monitor_options()).first;
    ASSERT_FALSE(id.empty()) << s.core.log();
    const fs::path folder = s.root() / id;
    fill_disk_for(folder, {"track_sync.json", "error.json"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const HttpReply r = s.stop(id);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json().get<std::string>().rfind("Failed to finalize encoding: FFmpeg exited with exit code: 1", 0), 0u);
    const std::string log = s.core.log();
    EXPECT_NE(log.find("Failed to write track_sync.json: Failed to write track sync file: No space left on device"),
              std::string::npos) << log;
    // The marker that cannot get a file of its own takes the room the capture's
    // record kept for it, and the record goes with that.
    EXPECT_NE(log.find("in the room the capture record kept"), std::string::npos) << log;
    EXPECT_EQ(OJson::parse(read_text(folder / "error.json"))["message"], r.json());
    EXPECT_FALSE(fs::exists(folder / "capture_in_progress.json"));
    // No half-written file under either name, and no temporary file left.
    for (const char* name : {"track_sync.json", "track_sync.json.tmp", "error.json.tmp"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
    }
    EXPECT_EQ(s.core.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
    kept = make_temp_dir("full-disk-capture");
    fs::copy(folder, kept / id, fs::copy_options::recursive);
  }
  // The next start finds the folder failed as it was left.
  CoreProcess restarted(with_recording(kept / id));
  ASSERT_TRUE(restarted.started()) << restarted.log();
  EXPECT_EQ(restarted.invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
  fs::remove_all(kept);
  fs::remove_all(bin);
}

// A recordings root on a small file system of its own, mounted before the core
// starts. Unmounted lazily, as the core may still hold it open, and before the
// core's folder is removed, so that removal meets no mount point.
class SmallDisk {
 public:
  SmallDisk(const fs::path& home, std::size_t bytes) : at_(home / "Documents" / "Vantelor" / "Recordings") {
    fs::create_directories(at_);
    const std::string size = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, size.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string error_;
};

// What a process has read so far (its standard input included).
std::uint64_t bytes_read_by(pid_t pid) {
  std::istringstream io(read_text("/proc/" + std::to_string(pid) + "/io"));
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// Takes every byte the file system still has, as a full disk would.
void fill_up(const fs::path& dir) {
  std::ofstream filler(dir / "filler.bin", std::ios::binary);
  const std::string block(65536, 'f');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
}

// A capture on a disk that fills up, ended by the core itself (FFmpeg reports the
// failed write) or by the page. `stop_at_once`: the page stops while FFmpeg still
// holds what it could not write.
struct FullDiskCapture {
  std::string id;
  fs::path folder;
  std::string message;  // of "error.json"
  HttpReply stopped;    // the page's stop_recording
  bool marked = false;
};

// A core whose recordings root is a small disk of its own; the disk is unmounted
// before the core's folder goes.
struct CoreOnSmallDisk {
  std::unique_ptr<SmallDisk> disk;
  std::unique_ptr<CoreProcess> core;
  explicit CoreOnSmallDisk(std::size_t bytes, CoreProcess::Env env = {}) {
    CoreProcess::Options options;
    options.env = std::move(env);
    options.prepare = [&](const fs::path& home) { disk = std::make_unique<SmallDisk>(home, bytes); };
    core = std::make_unique<CoreProcess>(options);
  }
  ~CoreOnSmallDisk() {
    disk.reset();
    core.reset();
  }
  bool mounted() const { return disk && disk->mounted(); }
  std::string mount_error() const {
    return "mounting a tmpfs for the recordings (needs root): " + (disk ? disk->error() : std::string());
  }
};

void capture_onto_a_full_disk(bool stop_at_once, FullDiskCapture& out) {
  CoreOnSmallDisk on_disk(kSmallDiskBytes);
  CoreProcess* core = on_disk.core.get();
  ASSERT_TRUE(on_disk.mounted()) << on_disk.mount_error();
  ASSERT_TRUE(core->started()) << core->log();
  EventsClient bar(*core, "recording-control");
  const HttpReply started = core->invoke("start_recording", {{"options", monitor_options()}});
  ASSERT_EQ(started.status, 200) << started.body << core->log();
  out.id = started.json()["recording_id"].get<std::string>();
  out.folder = core->recordings() / out.id;
  // The disk fills up mid-capture: once FFmpeg has taken some 120 frames, more than
  // the first block of its file holds once encoded.
  ASSERT_TRUE(wait_until([&] {
    const std::optional<pid_t> encoder = encoder_of(out.folder / "recording.mp4");
    return encoder && bytes_read_by(*encoder) > 120u * 64 * 48 * 4;
  }, std::chrono::seconds(60))) << core->log();
  fill_up(core->recordings());

  if (stop_at_once) {
    // The disk fills during the capture, not at its stop: FFmpeg has said so.
    // The page's stop then races the core's own, and either answers the failure.
    const std::regex said(R"(\[FFmpeg\] [^\n]*No space left on device)");
    ASSERT_TRUE(wait_until([&] { return std::regex_search(core->log(), said); }, std::chrono::seconds(90)))
        << core->log();
  } else {
    // The core ends the capture by itself once FFmpeg says it cannot write.
    std::optional<Json> progress;
    while ((progress = bar.wait_for("saving-progress", std::chrono::seconds(90)))) {
      if (progress->at("payload").at("progress") == 10) break;
    }
    ASSERT_TRUE(progress.has_value()) << core->log();
    ASSERT_TRUE(wait_until([&] { return fs::exists(out.folder / "error.json"); }, std::chrono::seconds(60)))
        << core->log();
  }
  out.stopped = core->invoke("stop_recording", {{"recordingId", out.id}});
  ASSERT_TRUE(fs::exists(out.folder / "error.json")) << core->log();
  out.message = OJson::parse(read_text(out.folder / "error.json"))["message"].get<std::string>();
  out.marked = core->invoke("is_recording_marked_failed", {{"recordingId", out.id}}).json() == true;
  EXPECT_FALSE(fs::exists(out.folder / "capture_in_progress.json"));
  // The cursor, keys and timing of what was recorded outlive the full disk, in
  // the room the capture kept for them.
  std::error_code ec;
  EXPECT_GT(fs::file_size(out.folder / "metadata.msgpack", ec), 0u) << ec.message() << core->log();
  const OJson sync = OJson::parse(read_text(out.folder / "track_sync.json"));
  EXPECT_GT(sync["reference_timestamp_ms"].get<std::uint64_t>(), 0u);
  EXPECT_GT(sync["screen_duration_ms"].get<std::uint64_t>(), 0u) << "the video plays up to the full disk";
  EXPECT_FALSE(fs::exists(out.folder / "tracks.reserve"));
}

// The cause first, in the user's words; what FFmpeg said after it.
void expect_disk_full_text(const std::string& message) {
  const std::string cause = "The disk is full: the capture ended when the recordings disk ran out of room.";
  EXPECT_EQ(message.rfind(cause, 0), 0u) << message;
  const std::size_t details = message.find(" Failed to finalize encoding: ");
  EXPECT_NE(details, std::string::npos) << message;
  EXPECT_GT(message.find("No space left on device"), details) << message;
}

TEST(CaptureFailures, ADiskThatFillsUpEndsTheCaptureAsFailed) {
  FullDiskCapture c;
  capture_onto_a_full_disk(false, c);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(c.marked);
  expect_disk_full_text(c.message);
  // The page's stop collects that outcome: the bar shows the failure.
  EXPECT_EQ(c.stopped.status, 400);
  EXPECT_EQ(c.stopped.json(), c.message);
}

TEST(CaptureFailures, AStopAfterTheDiskFilledMidCaptureAnswersTheFailureNotAnEmptyVideo) {
  FullDiskCapture c;
  capture_onto_a_full_disk(true, c);
  if (HasFatalFailure()) return;
  // FFmpeg may fail only on its last writes and exit 0 all the same; its error
  // output says so either way.
  EXPECT_EQ(c.stopped.status, 400) << c.stopped.body;
  EXPECT_EQ(c.stopped.json(), c.message);
  expect_disk_full_text(c.message);
  EXPECT_TRUE(c.message.find("FFmpeg could not write its output: ") != std::string::npos ||
              c.message.find("FFmpeg exited with exit code: 1") != std::string::npos)
      << c.message;
  EXPECT_TRUE(c.marked);
}

TEST(CaptureFailures, AStartOnAFullDiskIsRefusedWithTheCause) {
  CoreOnSmallDisk on_disk(kSmallDiskBytes);
  CoreProcess* core = on_disk.core.get();
  ASSERT_TRUE(on_disk.mounted()) << on_disk.mount_error();
  ASSERT_TRUE(core->started()) << core->log();
  fill_up(core->recordings());
  const HttpReply r = core->invoke("start_recording", {{"options", monitor_options()}});
  EXPECT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.json().get<std::string>().rfind("The disk is full: ", 0), 0u) << r.body;
  // Nothing of the refused capture stays, and nothing holds the slot.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(core->recordings())) {
    const std::string name = entry.path().filename();
    if (name.front() != '.') left.push_back(name);  // the root's own working folders
  }
  EXPECT_EQ(left, std::vector<std::string>{"filler.bin"});
  fs::remove(core->recordings() / "filler.bin");
  const HttpReply next = core->invoke("start_recording", {{"options", monitor_options()}});
  ASSERT_EQ(next.status, 200) << next.body << core->log();
  core->invoke("cancel_recording", {{"recordingId", next.json()["recording_id"]}});
}

// Seconds of video that FFmpeg's own decoder reads from the file, and what it says about it.
struct Playable {
  double seconds = -1;
  std::string errors;
};
Playable playable(const fs::path& video) {
  Playable p;
  const std::string out = run_output("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                     "stream=nb_read_packets,r_frame_rate -show_entries format=duration -of "
                                     "default=nw=1 '" + video.string() + "' 2>/dev/null");
  const std::string errors = run_output("ffmpeg -v error -i '" + video.string() + "' -f null - 2>&1");
  p.errors = errors;
  const std::size_t at = out.find("duration=");
  if (at != std::string::npos) p.seconds = std::atof(out.c_str() + at + 9);
  return p;
}

// The disk fills a few seconds into the capture: the video keeps what was
// encoded until then, up to its last whole fragment, and still plays; the capture
// is failed with the cause.
TEST(CaptureFailures, AVideoOnADiskThatFillsMidCapturePlaysUpToAboutThen) {
  CoreOnSmallDisk on_disk(64u << 20);
  CoreProcess* core = on_disk.core.get();
  ASSERT_TRUE(on_disk.mounted()) << on_disk.mount_error();
  ASSERT_TRUE(core->started()) << core->log();
  const HttpReply started = core->invoke("start_recording", {{"options", monitor_options()}});
  ASSERT_EQ(started.status, 200) << started.body << core->log();
  // The answer follows frame 0, so the time from it understates the video's.
  const auto answered = std::chrono::steady_clock::now();
  const std::string id = started.json()["recording_id"].get<std::string>();
  const fs::path folder = core->recordings() / id;
  ASSERT_TRUE(core->wait_for_log("Timer: ", std::chrono::seconds(120))) << core->log();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  fill_up(core->recordings());
  const double filled_at = std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count();
  // The capture, not the stop, meets the full disk: FFmpeg has said so.
  const std::regex said(R"(\[FFmpeg\] [^\n]*No space left on device)");
  ASSERT_TRUE(wait_until([&] { return std::regex_search(core->log(), said); }, std::chrono::seconds(90)))
      << core->log();

  const HttpReply stopped = core->invoke("stop_recording", {{"recordingId", id}});
  EXPECT_EQ(stopped.status, 400) << stopped.body;
  ASSERT_TRUE(fs::exists(folder / "error.json")) << core->log();
  const std::string message = OJson::parse(read_text(folder / "error.json"))["message"].get<std::string>();
  expect_disk_full_text(message);
  EXPECT_EQ(core->invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), true);
  EXPECT_FALSE(fs::exists(folder / "recording.mp4.tmp")) << "nothing half-written is left";

  const Playable video = playable(folder / "recording.mp4");
  EXPECT_EQ(video.errors, "") << "the video decodes to its end";
  EXPECT_GE(video.seconds, filled_at - 2.0) << "filled " << filled_at << " s in; " << message << "\n"
                                            << fs::file_size(folder / "recording.mp4") << " bytes\n" << core->log();
}

// The index-first copy, forced to fail where it runs: the capture is finished all
// the same, with its fragmented video, and one log line says why.
TEST(CaptureFailures, AnIndexFirstCopyThatCannotBeMadeLeavesAFinishedCapture) {
  struct Case {
    const char* name;
    std::size_t disk;
    const char* copy;  // what the FFmpeg that makes the copy does first
    const char* logged;
  };
  // The fragments of a few seconds of the synthetic desktop are a few hundred KB:
  // a 2 MiB disk has no room for the copy, a 24 MiB one has until the copy fills it.
  const std::vector<Case> cases = {
      {"no room for the copy", 2u << 20, "", "the copy needs"},
      {"the disk fills during the copy", 24u << 20,
       "for a in \"$@\"; do case \"$a\" in *.tmp) root=$(dirname \"$(dirname \"$a\")\");; esac; done;"
       " dd if=/dev/zero of=\"$root/filler.bin\" bs=64k 2>/dev/null",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tools;
    const fs::path copies = tools.path() / "copies.log";
    make_fake_ffmpeg(tools.path(), "case \"$*\" in *recording.mp4.tmp*) echo copy >> '" + copies.string() + "'; " +
                                       c.copy + ";; esac\n");
    CoreOnSmallDisk on_disk(c.disk, {{"PATH", tools.path().string() + ":/usr/bin:/bin"}});
    CoreProcess* core = on_disk.core.get();
    ASSERT_TRUE(on_disk.mounted()) << on_disk.mount_error();
    ASSERT_TRUE(core->started()) << core->log();
    const HttpReply started = core->invoke("start_recording", {{"options", monitor_options()}});
    ASSERT_EQ(started.status, 200) << started.body << core->log();
    const std::string id = started.json()["recording_id"].get<std::string>();
    const fs::path folder = core->recordings() / id;
    ASSERT_TRUE(core->wait_for_log("Timer: ", std::chrono::seconds(120))) << core->log();

    const HttpReply stopped = core->invoke("stop_recording", {{"recordingId", id}});
    ASSERT_EQ(stopped.status, 200) << stopped.body << core->log();
    const double seconds = stopped.json()["duration"].get<double>();
    EXPECT_GT(seconds, 0.5);
    EXPECT_EQ(fs::exists(copies), std::string(c.copy).size() > 0) << "a copy runs only with room for it";
    const std::string log = core->log();
    const std::size_t line = log.find("The video stays fragmented, which plays all the same: ");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find(c.logged, line), std::string::npos) << log.substr(line, 300);
    fs::remove(core->recordings() / "filler.bin");

    // A finished capture in every way: timing, still, the library, the editor's reads.
    EXPECT_FALSE(fs::exists(folder / "error.json"));
    EXPECT_FALSE(fs::exists(folder / "recording.mp4.tmp"));
    EXPECT_FALSE(fs::exists(folder / "capture_in_progress.json"));
    const OJson sync = OJson::parse(read_text(folder / "track_sync.json"));
    EXPECT_NEAR(sync["screen_duration_ms"].get<double>() / 1000, seconds, 0.1);
    EXPECT_TRUE(fs::exists(folder / "thumbnail.jpg"));
    EXPECT_TRUE(fs::exists(folder / "metadata.msgpack"));
    EXPECT_EQ(core->invoke("is_recording_marked_failed", {{"recordingId", id}}).json(), false);
    const Json listed = core->invoke("list_recordings").json();
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["status"], "ready") << listed.dump();
    const HttpReply info = core->invoke("get_recording_info", {{"recordingId", id}});
    EXPECT_NEAR(info.json()["duration"].get<double>(), seconds, 0.1) << info.body;
    EXPECT_EQ(core->invoke("load_cursor_data", {{"recordingId", id}}).status, 200);
    const Playable video = playable(folder / "recording.mp4");
    EXPECT_EQ(video.errors, "");
    EXPECT_NEAR(video.seconds, seconds, 0.1);
  }
}

// FFmpeg says the still's write was refused yet exits 0 and leaves bytes behind:
// that is no thumbnail, and the capture is finished without one.
TEST(CaptureFailures, AStillWhoseWriteWasRefusedIsNoThumbnail) {
  TempDir tools;
  make_fake_ffmpeg(tools.path(),
                   "case \"$*\" in *thumbnail.tmp.jpg*) /usr/bin/ffmpeg \"$@\";"
                   " echo 'av_interleaved_write_frame(): No space left on device' >&2; exit 0;; esac\n");
  SessionCore s(CoreProcess::Env{{"PATH", tools.path().string() + ":/usr/bin:/bin"}});
  ASSERT_TRUE(s.core.started());
  const std::string id = s.start(monitor_options()).first;
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(s.wait_for_frames()) << s.core.log();
  ASSERT_EQ(s.stop(id).status, 200) << s.core.log();
  const fs::path folder = s.root() / id;
  EXPECT_FALSE(fs::exists(folder / "thumbnail.jpg"));
  EXPECT_FALSE(fs::exists(folder / "thumbnail.tmp.jpg"));
  EXPECT_NE(s.core.log().find("not made: Failed to generate thumbnail: av_interleaved_write_frame(): No space left "
                              "on device"),
            std::string::npos)
      << s.core.log();
}

// An encoder that takes about a third of the frames in real time: the pages hear
// that it is behind, and the stop gives a video as long as the capture.
TEST(CaptureFailures, AnEncoderThatCannotKeepUpIsSaidToBeBehindAndTheVideoKeepsItsLength) {
  const fs::path bin = make_temp_dir("slow-ffmpeg");
  fs::copy_file(VANTELOR_TEST_DATA "/ffmpeg_quarter_speed.sh", bin / "ffmpeg");
  fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
  fs::create_symlink("/usr/bin/ffprobe", bin / "ffprobe");
  // 64x48 frames of the synthetic desktop are 4,608 bytes, 138 KB/s at 30 fps.
  SessionCore s({{"PATH", bin.string() + ":" + std::string(std::getenv("PATH"))},
                 {"VANTELOR_TEST_INPUT_RATE", "45000"},
                 {"VANTELOR_TEST_REAL_FFMPEG", "/usr/bin/ffmpeg"}});
  ASSERT_TRUE(s.core.started());
  EventsClient bar(s.core, "recording-control");
  const auto [id, start_ms] = s.start(monitor_options());
  ASSERT_FALSE(id.empty()) << s.core.log();
  const auto answered = std::chrono::steady_clock::now();
  std::optional<Json> lag;
  while ((lag = bar.wait_for("encoder-lag", std::chrono::seconds(60)))) {
    if (lag->at("payload").at("recordingId") == id && lag->at("payload").at("behind") == true) break;
  }
  ASSERT_TRUE(lag.has_value()) << s.core.log();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double asked = std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count();
  const HttpReply stopped = s.stop(id);
  ASSERT_EQ(stopped.status, 200) << stopped.body << s.core.log();
  // Frame 0 comes before the start's answer: the video is at least as long as this.
  EXPECT_GE(stopped.json()["duration"].get<double>() + 1.0 / 30, asked) << s.core.log();
  EXPECT_NE(s.core.log().find("frames left out to keep up with real time"), std::string::npos);
  fs::remove_all(bin);
}

// A sound server of the test's own, so killing it touches no other test.
class OwnSoundServer {
 public:
  OwnSoundServer() : dir_(make_temp_dir("own-pulse")) {
    const std::string runtime = (dir_ / "pulse").string();
    fs::create_directories(runtime);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) && v.rfind("HOME=", 0) && v.rfind("XDG_RUNTIME_DIR=", 0) &&
          v.rfind("PULSE_", 0)) {
        env_text.push_back(v);
      }
    }
    env_text.push_back("HOME=" + dir_.string());
    env_text.push_back("XDG_RUNTIME_DIR=" + dir_.string());
    env_text.push_back("PULSE_RUNTIME_PATH=" + runtime);
    std::vector<std::string> args = {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                                     "--disallow-exit", "--log-target=file:" + (dir_ / "pa.log").string(),
                                     "-L", "module-native-protocol-unix",
                                     "-L", "module-null-sink sink_name=vsink rate=48000",
                                     "-L", "module-always-sink"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (::posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    server_ = "unix:" + runtime + "/native";
    ready_ = pid_ > 0 && wait_until([&] {
      return run_output("pactl -s " + server_ + " info 2>/dev/null").find("Server Name") != std::string::npos;
    }, std::chrono::seconds(10));
    if (ready_) run_output("pactl -s " + server_ + " set-default-sink vsink 2>&1");
  }
  ~OwnSoundServer() {
    kill();
    fs::remove_all(dir_);
  }
  bool ready() const { return ready_; }
  const std::string& address() const { return server_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  std::string server_;
  bool ready_ = false;
};

double duration_of(const fs::path& media) {
  const std::string out = run_output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                     media.string() + "' 2>&1");
  return out.empty() ? -1 : std::atof(out.c_str());
}

TEST(CaptureFailures, ASoundServerThatGoesAwayLeavesTheSystemAudioSilentButAligned) {
  if (!std::getenv("DISPLAY")) GTEST_FAIL() << "needs an X display (DISPLAY is not set)";
  OwnSoundServer pulse;
  if (!pulse.ready()) GTEST_FAIL() << "needs PulseAudio (pulseaudio could not be started)";
  SessionCore s({{"VANTELOR_PLATFORM", "x11"}, {"PULSE_SERVER", pulse.address()}});
  ASSERT_TRUE(s.core.started());
  OJson options = monitor_options();
  options["include_system_audio"] = true;
  const auto [id, start_ms] = s.start(options);
  ASSERT_FALSE(id.empty()) << s.core.log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  pulse.kill();
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  const HttpReply stopped = s.stop(id);
  ASSERT_EQ(stopped.status, 200) << stopped.body << s.core.log();

  const fs::path folder = s.root() / id;
  const double video = duration_of(folder / "recording.mp4");
  const double audio = duration_of(folder / "audio.wav");
  EXPECT_GT(video, 2.5);
  // Silence from the loss on: the track still spans the capture.
  EXPECT_NEAR(audio, video, 0.5) << s.core.log();
  const OJson sync = OJson::parse(read_text(folder / "track_sync.json"));
  EXPECT_GE(sync["system_audio_duration_ms"].get<std::uint64_t>(), std::uint64_t((video - 0.5) * 1000));
  const std::string log = s.core.log();
  EXPECT_TRUE(std::regex_search(log, std::regex(R"(\[STOP\] Sync metadata: .*; system audio lost [0-9.]+s into the recording)")))
      << log;
}

}  // namespace
}  // namespace vantelor::test
