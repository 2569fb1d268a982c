#pragma once
// A real core over its real transport, with what the capture tests look at: the
// recordings root, a capture started and stopped, ffprobe's view of a file.
#include "support/run_output.h"
#include "support/core_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace vantelor::test {

using OJson = nlohmann::ordered_json;
namespace fs = std::filesystem;

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ffprobe's "key=value" lines for the first video stream and the container.
inline std::string probe(const fs::path& media, const std::string& entries) {
  return run_output("ffprobe -v error -select_streams v:0 -show_entries " + entries +
                    " -of default=noprint_wrappers=1 '" + media.string() + "' 2>&1");
}

inline OJson monitor_options(const std::string& mode = "monitor") {
  return OJson{{"capture_mode", mode},  {"target_window", nullptr},   {"target_monitor", 0},
               {"target_monitor_id", nullptr}, {"capture_area", nullptr}, {"windows_hwnd", nullptr},
               {"fps", 30},            {"resolution", "auto"},       {"audio_device", nullptr},
               {"include_system_audio", false}, {"include_microphone", false}, {"enable_auto_edit", false},
               {"camera", nullptr},    {"macos_window_id", nullptr}};
}

// A folder with an "ffmpeg" shell script of `body` in front of Debian's FFmpeg, and
// Debian's ffprobe beside it.
inline fs::path make_fake_ffmpeg(const fs::path& dir, const std::string& body) {
  fs::create_directories(dir);
  const fs::path script = dir / "ffmpeg";
  std::ofstream(script) << "#!/bin/sh\n" << body << "exec /usr/bin/ffmpeg \"$@\"\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_symlink("/usr/bin/ffprobe", dir / "ffprobe");
  return dir;
}

// An FFmpeg that takes the frames and then fails, as a full disk would make it.
inline fs::path make_failing_ffmpeg(const fs::path& dir) {
  return make_fake_ffmpeg(dir,
                          "for a in \"$@\"; do case \"$a\" in *recording.mp4) cat >/dev/null;"
                          " echo 'fake encoder: disk full' >&2; exit 1;; esac; done\n");
}

// A core whose recordings root holds a copy of `folder` (a capture kept from an
// earlier core), under the folder's own name.
inline CoreProcess::Options with_recording(const fs::path& folder) {
  CoreProcess::Options options;
  options.prepare = [folder](const fs::path& home) {
    const fs::path root = home / "Documents" / "Vantelor" / "Recordings";
    fs::create_directories(root);
    fs::copy(folder, root / folder.filename(), fs::copy_options::recursive);
  };
  return options;
}

class SessionCore {
 public:
  explicit SessionCore(CoreProcess::Env env = {}) : core(std::move(env)) {}

  fs::path root() const { return core.recordings(); }

  // The id and start time; fails the test when the start is refused.
  std::pair<std::string, std::uint64_t> start(const OJson& options) {
    const HttpReply r = core.invoke("start_recording", {{"options", options}});
    EXPECT_EQ(r.status, 200) << r.body;
    const OJson j = r.json();
    if (r.status != 200) return {"", 0};
    return {j["recording_id"].get<std::string>(), j["start_timestamp_ms"].get<std::uint64_t>()};
  }

  HttpReply stop(const std::string& id) { return core.invoke("stop_recording", {{"recordingId", id}}); }

  // Waits until the capture's frame timer reports its first second of frames: a
  // stop before any frame reached the encoder leaves no playable video, which is a
  // failed capture, and on a busy machine that first second can take a while.
  bool wait_for_frames() const { return core.wait_for_log("Timer: ", std::chrono::seconds(120)); }

  CoreProcess core;
};

}  // namespace vantelor::test
