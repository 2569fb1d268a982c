#include "ffmpeg/ffmpeg_path.h"

#include "process/tool_lookup.h"
#include "base/path_quote.h"
#include "base/regular_file.h"

#include "config/app_paths.h"
#include "base/file_digest.h"
#include "base/logger.h"
#include "base/utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

// The development tree's native project folder and the platform's triple, for the
// names a development build leaves in bin/.
constexpr const char* kProjectFolder = "native";
#if defined(__aarch64__)
constexpr const char* kTriple = "aarch64-unknown-linux-gnu";
#else
constexpr const char* kTriple = "x86_64-unknown-linux-gnu";
#endif

std::string display_name(std::string_view program) { return program == "ffmpeg" ? "FFmpeg" : std::string(program); }

// What we last concluded about a downloaded program, keyed by its path; a new
// file (size, time or inode changed) is checked again.
struct TrustEntry {
  std::uintmax_t size = 0;
  std::int64_t mtime_ns = 0;
  ino_t inode = 0;
  bool trusted = false;
};
std::mutex trust_mutex;
std::map<std::string, TrustEntry> trust_cache;  // guarded by trust_mutex

std::optional<std::string> read_small_file(const fs::path& path) {
  // Never waits on a FIFO, and reads no more than it keeps.
  auto text = read_regular_file(path, 4096);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// The downloaded copy sits in a folder the user (or anything running as the user)
// can write, ahead of PATH: it is used only while it is the file we installed.
bool downloaded_copy_trusted(const fs::path& program) {
  struct stat st{};
  if (::stat(program.c_str(), &st) != 0) return false;
  const std::int64_t mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  {
    std::lock_guard lock(trust_mutex);
    auto it = trust_cache.find(program.string());
    if (it != trust_cache.end() && it->second.size == std::uintmax_t(st.st_size) && it->second.mtime_ns == mtime_ns &&
        it->second.inode == st.st_ino) {
      return it->second.trusted;
    }
  }
  bool trusted = false;
  const auto recorded = read_small_file(installed_digest_path(program));
  if (recorded) {
    const auto actual = sha256_file(program);
    trusted = actual && same_digest(*actual, *recorded);
  }
  if (!trusted) {
    LOG_WARN("Ignoring downloaded FFmpeg {}: it does not match the digest recorded at install", quoted_path(program));
  }
  std::lock_guard lock(trust_mutex);
  trust_cache[program.string()] = {std::uintmax_t(st.st_size), mtime_ns, st.st_ino, trusted};
  return trusted;
}

std::optional<fs::path> own_executable_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

}  // namespace

FfmpegPlaces default_ffmpeg_places() {
  FfmpegPlaces places;
  places.executable_dir = own_executable_dir();
  places.local_data_dir = app_paths().local_data_dir;
#ifndef NDEBUG
  // The working directory and an environment variable must not choose the program
  // that runs in a release build.
  places.development = true;
  std::error_code ec;
  if (fs::path cwd = fs::current_path(ec); !ec) places.current_dir = cwd;
  if (auto dir = env_text("VANTELOR_PROJECT_DIR")) places.project_dir = fs::path(*dir);
#endif
  return places;
}

fs::path downloaded_bin_dir(const fs::path& local_data_dir) { return local_data_dir / "bin"; }
fs::path downloaded_ffmpeg_path(const fs::path& local_data_dir) { return downloaded_bin_dir(local_data_dir) / "ffmpeg"; }
fs::path installed_digest_path(const fs::path& program) { return fs::path(program.string() + ".sha256"); }

fs::path find_program_path(std::string_view program, const FfmpegPlaces& places) {
  const std::string name(program);
  const std::string shown = display_name(program);
  if (places.executable_dir) {
    const fs::path sidecar = *places.executable_dir / name;
    if (is_executable_file(sidecar)) {
      LOG_INFO("Using sidecar {}: {}", shown, quoted_path(sidecar));
      return sidecar;
    }
  }
  if (places.local_data_dir) {
    const fs::path downloaded = downloaded_bin_dir(*places.local_data_dir) / name;
    if (is_executable_file(downloaded) && downloaded_copy_trusted(downloaded)) {
      LOG_INFO("Using downloaded {}: {}", shown, quoted_path(downloaded));
      return downloaded;
    }
  }
  std::vector<fs::path> bundled;
  if (places.executable_dir) bundled.push_back(*places.executable_dir / "bin" / name);
  if (places.development) {
    const std::string dev_name = name + "-" + kTriple;
    if (places.current_dir) {
      bundled.push_back(*places.current_dir / kProjectFolder / "bin" / dev_name);
      bundled.push_back(*places.current_dir / "bin" / dev_name);
      bundled.push_back(*places.current_dir / kProjectFolder / "bin" / name);
      bundled.push_back(*places.current_dir / "bin" / name);
    }
    if (places.project_dir) {
      bundled.push_back(*places.project_dir / "bin" / dev_name);
      bundled.push_back(*places.project_dir / "bin" / name);
    }
  }
  for (const fs::path& candidate : bundled) {
    if (is_executable_file(candidate)) {
      LOG_INFO("Using bundled {}: {}", shown, quoted_path(candidate));
      return candidate;
    }
  }
  LOG_INFO("Using {} from system PATH", shown);
  return fs::path(name);
}

fs::path find_ffmpeg_path() { return find_program_path("ffmpeg", default_ffmpeg_places()); }

Outcome<std::string> get_ffmpeg_version(const fs::path& ffmpeg, std::chrono::milliseconds limit) {
  const ProbeResult r = run_probe(ffmpeg, {"-version"}, probe_options(limit));
  if (!r.started()) return fail("Failed to run FFmpeg at " + quoted_path(ffmpeg) + ": " + r.spawn_error);
  if (r.timed_out) {
    return fail("FFmpeg at " + quoted_path(ffmpeg) + fmt::format(" did not answer within {:g} s", limit.count() / 1000.0));
  }
  if (!r.exit.success()) return fail("FFmpeg returned error: " + r.exit.describe());
  const std::string line(first_line(utf8_lossy(r.out)));
  return line.empty() && r.out.empty() ? std::string("unknown") : line;
}

Outcome<std::string> get_ffmpeg_version() { return get_ffmpeg_version(find_ffmpeg_path()); }

Outcome<std::string> check_ffmpeg(std::chrono::milliseconds limit) {
  const fs::path ffmpeg = find_ffmpeg_path();
  const ProbeResult r = run_probe(ffmpeg, {"-version"}, probe_options(limit));
  if (!r.started()) {
    return fail("FFmpeg not found: " + quoted_path(ffmpeg) + ". Error: " + r.spawn_error +
                ". Please ensure FFmpeg is bundled or in your PATH.");
  }
  if (r.timed_out) return fail(fmt::format("FFmpeg command failed: no answer within {:g} s", limit.count() / 1000.0));
  if (!r.exit.success()) return fail("FFmpeg command failed");
  std::string line(first_line(utf8_lossy(r.out)));
  if (line.empty() && r.out.empty()) line = "Unknown version";
  LOG_INFO("FFmpeg found: {}", line);
  return line;
}

FfmpegStatus get_ffmpeg_info(std::chrono::milliseconds limit) {
  FfmpegStatus status;
  status.path = utf8_lossy(find_ffmpeg_path().string());
  auto version = get_ffmpeg_version(find_ffmpeg_path(), limit);
  status.installed = version.ok();
  if (version) status.version = *version;
  return status;
}

}  // namespace vantelor
