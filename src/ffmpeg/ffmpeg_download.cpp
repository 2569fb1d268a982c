#include "ffmpeg/ffmpeg_download.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/atomic_file.h"
#include "base/path_quote.h"

#include "config/app_paths.h"
#include "base/file_digest.h"
#include "base/logger.h"
#include "base/utf8.h"
#include "net/https_client.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramName = "ffmpeg";

// Installs share the temporary archive path: one at a time.
std::mutex install_mutex;

struct ArchiveReader {
  struct archive* a = archive_read_new();
  ~ArchiveReader() {
    if (a) archive_read_free(a);
  }
};

std::string too_large_text(std::uint64_t max_bytes) {
  return "Download error: the archive is larger than the limit of " + std::to_string(max_bytes) + " bytes";
}

HttpsRequest archive_request(const FfmpegDownloadSettings& s) {
  HttpsRequest request;
  request.url = s.url;
  // Plain http only to this machine, where the tests serve their archives: the
  // digest pins the bytes, but nothing from outside travels unencrypted.
  request.limits = {.connect = s.connect_timeout,
                    .total = s.total_timeout,
                    .idle = s.stall_timeout,
                    .idle_rate = 1024,
                    .max_redirects = 5,
                    .max_body_bytes = s.max_bytes,
                    .plain_http = PlainHttp::loopback_only};
  return request;
}

std::string fetch_failure_text(const HttpsResult& got, std::uint64_t max_bytes) {
  switch (got.failure->fault) {
    case HttpsFault::handler: return got.failure->text;
    case HttpsFault::too_large: return too_large_text(max_bytes);
    default: break;
  }
  // A status line arrived: the failure is in the body's stream.
  if (got.answer.status != 0) return "Download error: " + got.failure->text;
  return "Failed to download FFmpeg: " + got.failure->text;
}

// Streams the URL into `archive`; answers the archive's SHA-256.
Outcome<std::string> fetch(const FfmpegDownloadSettings& s, const fs::path& archive, const DownloadProgress& progress) {
  UniqueFd file(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!file.valid()) return fail("Failed to create temp file: " + os_error_text(errno));
  Sha256 sha;
  HttpsBodySink sink;
  sink.on_answer = [](const HttpsAnswer& answer) -> Status {
    LOG_INFO("FFmpeg download size: {} bytes", answer.length.value_or(0));
    // A server error page is no archive: stop at once rather than saving it.
    if (answer.status < 200 || answer.status >= 300) {
      return fail("Failed to download FFmpeg: HTTP status " + std::to_string(answer.status));
    }
    return done();
  };
  sink.on_chunk = [&](std::string_view chunk) -> Status {
    if (auto written = write_all_to_fd(file.get(), chunk); !written) {
      return fail("Failed to write chunk: " + written.error());
    }
    sha.update(chunk.data(), chunk.size());
    return done();
  };
  sink.on_progress = [&progress](std::uint64_t received, std::optional<std::uint64_t> length) {
    if (progress) progress(received, length.value_or(0));
  };
  const auto got = https_exchange(archive_request(s), sink);
  if (!got) return fail(fetch_failure_text(got, s.max_bytes));
  if (::fsync(file.get()) != 0) return fail("Failed to write chunk: " + os_error_text(errno));
  return sha.hex();
}

bool is_program_entry(std::string_view name) {
  const std::string unix_suffix = std::string("bin/") + kProgramName;
  const std::string windows_suffix = std::string("bin\\") + kProgramName;
  auto ends_with = [&](const std::string& suffix) {
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
  };
  return ends_with(unix_suffix) || ends_with(windows_suffix);
}

// Copies the current entry into a new temporary file in `dir`; answers its path.
Outcome<fs::path> extract_entry(struct archive* a, const fs::path& dir, std::uint64_t max_bytes) {
  std::string pattern = (dir / ".ffmpeg-XXXXXX").string();
  UniqueFd out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!out.valid()) return fail("Failed to create ffmpeg: " + os_error_text(errno));
  const fs::path temp(pattern);
  auto abandon = [&](std::string text) -> Outcome<fs::path> {
    out.reset();
    std::error_code ec;
    fs::remove(temp, ec);
    return fail(std::move(text));
  };
  char buffer[1 << 16];
  std::uint64_t written = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n < 0) return abandon(std::string("Failed to extract ffmpeg: ") + archive_error_string(a));
    if (n == 0) break;
    written += static_cast<std::uint64_t>(n);
    if (written > max_bytes) return abandon("Failed to extract ffmpeg: the program is larger than the limit");
    for (la_ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(out.get(), buffer + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return abandon("Failed to extract ffmpeg: " + os_error_text(errno));
      off += w;
    }
  }
  if (::fchmod(out.get(), 0755) != 0 || ::fsync(out.get()) != 0) {
    return abandon("Failed to extract ffmpeg: " + os_error_text(errno));
  }
  return temp;
}

// Probes the extracted file under its temporary name, then records its digest and
// renames it into place: an old program stays until a working one replaces it.
Outcome<fs::path> install_program(const fs::path& temp, const fs::path& target, std::chrono::milliseconds limit) {
  std::error_code ec;
  auto discard = [&](std::string text) -> Outcome<fs::path> {
    fs::remove(temp, ec);
    return fail(std::move(text));
  };
  if (auto version = get_ffmpeg_version(temp, limit); !version) {
    return discard("The downloaded FFmpeg does not run: " + version.error());
  }
  auto digest = sha256_file(temp);
  if (!digest) return discard("Failed to extract ffmpeg: " + digest.error());
  // The record goes first: until the rename the old program no longer matches it,
  // so nothing half-replaced is ever trusted.
  if (auto written = write_file_atomically(installed_digest_path(target), *digest + "\n"); !written) {
    return discard("Failed to create ffmpeg: " + written.error());
  }
  fs::rename(temp, target, ec);
  if (ec) return discard("Failed to create ffmpeg: " + ec.message());
  return target;
}

Outcome<fs::path> extract_program(const fs::path& archive, const fs::path& bin_dir, const FfmpegDownloadSettings& s) {
  ArchiveReader reader;
  archive_read_support_format_zip(reader.a);
  archive_read_support_filter_all(reader.a);
  UniqueFd probe_open(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
  if (!probe_open.valid()) return fail("Failed to open zip file: " + os_error_text(errno));
  probe_open.reset();
  if (archive_read_open_filename(reader.a, archive.c_str(), 1 << 16) != ARCHIVE_OK) {
    return fail(std::string("Failed to read zip archive: ") + archive_error_string(reader.a));
  }
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int rc = archive_read_next_header(reader.a, &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc < ARCHIVE_WARN) return fail(std::string("Failed to read zip entry: ") + archive_error_string(reader.a));
    const char* raw_name = archive_entry_pathname(entry);
    const std::string name = raw_name ? raw_name : "";
    if (!is_program_entry(name) || archive_entry_filetype(entry) != AE_IFREG) continue;
    LOG_INFO("Found {} in archive: {}", kProgramName, utf8_lossy(name));
    auto temp = extract_entry(reader.a, bin_dir, s.max_program_bytes);
    if (!temp) return fail(temp.error());
    return install_program(*temp, bin_dir / kProgramName, s.probe_limit);
  }
  return fail(std::string(kProgramName) + " not found in the downloaded archive");
}

void remove_quietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

std::optional<std::uint64_t> env_u64(const char* name) {
  const auto text = env_text(name);
  if (!text || text->empty()) return std::nullopt;
  try {
    return std::stoull(*text);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

FfmpegDownloadSettings default_download_settings() {
  FfmpegDownloadSettings s;
  if (auto url = env_text("VANTELOR_FFMPEG_URL")) s.url = *url;
  if (auto sha = env_text("VANTELOR_FFMPEG_SHA256")) s.sha256 = *sha;
  if (auto max = env_u64("VANTELOR_FFMPEG_MAX_BYTES")) s.max_bytes = *max;
  return s;
}

Outcome<fs::path> download_ffmpeg(const FfmpegDownloadSettings& s, const DownloadProgress& progress) {
  if (s.url.empty() || s.sha256.empty()) {
    return fail("FFmpeg download is not configured for this platform: set VANTELOR_FFMPEG_URL and "
                "VANTELOR_FFMPEG_SHA256 to a Linux build's archive and its SHA-256");
  }
  LOG_INFO("Starting FFmpeg download from: {}", s.url);
  const auto data_dir = app_paths().local_data_dir;
  if (!data_dir) return fail("Failed to get app data directory");
  const fs::path bin_dir = downloaded_bin_dir(*data_dir);
  const fs::path temp_dir = bin_dir / "temp";
  const fs::path archive = temp_dir / "ffmpeg.zip";
  std::error_code ec;
  fs::create_directories(bin_dir, ec);
  if (ec) return fail("Failed to create bin directory: " + ec.message());
  fs::create_directories(temp_dir, ec);
  if (ec) return fail("Failed to create temp directory: " + ec.message());
  LOG_INFO("Downloading FFmpeg to: {}", quoted_path(archive));

  // Whatever happens, the archive and its folder go: only a whole, verified,
  // working program is ever left behind.
  struct Cleanup {
    fs::path archive, temp_dir;
    ~Cleanup() {
      remove_quietly(archive);
      remove_quietly(temp_dir);  // only when empty
    }
  } cleanup{archive, temp_dir};

  auto digest = fetch(s, archive, progress);
  if (!digest) return fail(digest.error());
  LOG_INFO("Download complete, extracting...");
  if (!same_digest(*digest, s.sha256)) {
    return fail("The downloaded FFmpeg archive does not match the expected build (SHA-256 " + *digest +
                ", expected " + s.sha256 + ")");
  }
  auto installed = extract_program(archive, bin_dir, s);
  if (!installed) return fail(installed.error());
  LOG_INFO("FFmpeg installed successfully at: {}", quoted_path(*installed));
  return *installed;
}

Json download_progress_payload(std::uint64_t downloaded, std::uint64_t total) {
  std::uint64_t percent = 0;
  if (total > 0) {
    const double p = static_cast<double>(downloaded) / static_cast<double>(total) * 100.0;
    percent = static_cast<std::uint64_t>(std::clamp(p, 0.0, 4294967295.0));
  }
  Json payload = Json::object();
  payload["downloaded"] = downloaded;
  payload["total"] = total;
  payload["percent"] = percent;
  return payload;
}

namespace {

// A failed emit never fails the install.
void emit_quietly(const EmitEvent& events, const std::string& name, const Json& payload) {
  if (!events) return;
  try {
    events(name, payload);
  } catch (...) {
  }
}

}  // namespace

Outcome<std::string> install_ffmpeg(const EmitEvent& events, const FfmpegDownloadSettings& s) {
  std::lock_guard lock(install_mutex);
  LOG_INFO("Starting FFmpeg installation...");
  if (get_ffmpeg_version(find_ffmpeg_path(), s.probe_limit)) {
    const FfmpegStatus status = get_ffmpeg_info(s.probe_limit);
    LOG_INFO("FFmpeg is already installed: {}",
             status.version ? "Some(\"" + *status.version + "\")" : std::string("None"));
    return status.path;
  }
  auto installed = download_ffmpeg(s, [&](std::uint64_t downloaded, std::uint64_t total) {
    emit_quietly(events, "ffmpeg-download-progress", download_progress_payload(downloaded, total));
  });
  if (!installed) return fail(installed.error());
  const std::string path = utf8_lossy(installed->string());
  emit_quietly(events, "ffmpeg-download-complete", Json(path));
  return path;
}

Outcome<FfmpegStatus> ensure_ffmpeg_available(const EmitEvent& events, const FfmpegDownloadSettings& s) {
  if (get_ffmpeg_version(find_ffmpeg_path(), s.probe_limit)) return get_ffmpeg_info(s.probe_limit);
  auto installed = install_ffmpeg(events, s);
  if (!installed) return fail(installed.error());
  return get_ffmpeg_info(s.probe_limit);
}

}  // namespace vantelor
