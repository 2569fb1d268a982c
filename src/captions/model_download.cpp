#include "captions/model_download.h"

#include "base/path_quote.h"
#include "base/atomic_file.h"
#include "base/curl_handle.h"
#include "base/file_digest.h"
#include "base/logger.h"
#include "captions/whisper_models.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "ffmpeg/ffmpeg_download.h"
#include "ffmpeg/ffmpeg_path.h"
#include "app/event_hub.h"

#include <boost/beast/http/status.hpp>
#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace vantelor {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCommandTarget = "vantelor_lib::commands::whisper";

#define PATH_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kWhisperPathLogTarget, __VA_ARGS__)
#define COMMAND_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kCommandTarget, __VA_ARGS__)

// One running download of a file, and the windows that wait for it.
struct Flight {
  std::set<std::string> windows;
  std::atomic<bool> cancelled{false};
};

class DownloadGate {
 public:
  // Waits while another download of the file runs; the window joins it meanwhile.
  std::shared_ptr<Flight> wait_then_enter(const std::string& file, const std::string& window) {
    std::unique_lock lock(mutex_);
    while (true) {
      auto it = flights_.find(file);
      if (it == flights_.end()) break;
      if (!window.empty()) it->second->windows.insert(window);
      changed_.wait(lock);
    }
    auto flight = std::make_shared<Flight>();
    if (!window.empty()) flight->windows.insert(window);
    flights_[file] = flight;
    return flight;
  }

  void leave(const std::string& file) {
    {
      std::lock_guard lock(mutex_);
      flights_.erase(file);
    }
    changed_.notify_all();
  }

  void window_closed(const std::string& window) {
    std::lock_guard lock(mutex_);
    for (auto& [file, flight] : flights_) {
      if (flight->windows.erase(window) && flight->windows.empty()) flight->cancelled = true;
    }
  }

  void cancel_all() {
    std::lock_guard lock(mutex_);
    for (auto& [file, flight] : flights_) flight->cancelled = true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::shared_ptr<Flight>> flights_;  // guarded by mutex_
};

DownloadGate& gate() {
  static DownloadGate instance;
  return instance;
}

// Leaves the gate however the download ends.
struct GateTicket {
  std::string file;
  std::shared_ptr<Flight> flight;
  GateTicket(const std::string& f, const std::string& window) : file(f), flight(gate().wait_then_enter(f, window)) {}
  ~GateTicket() { gate().leave(file); }
  GateTicket(const GateTicket&) = delete;
  GateTicket& operator=(const GateTicket&) = delete;
};

std::string status_text(long code) {
  namespace http = boost::beast::http;
  const auto phrase = http::obsolete_reason(static_cast<http::status>(code));
  const bool known = http::to_status_class(static_cast<unsigned>(code)) != http::status_class::unknown &&
                     phrase != "<unknown-status>";
  return std::to_string(code) + " " + (known ? std::string(phrase) : std::string("<unknown status code>"));
}

struct Transfer {
  CURL* curl = nullptr;
  fs::path target;
  const ModelFileSource* source = nullptr;
  const ModelDownloadProgress* progress = nullptr;
  const std::atomic<bool>* cancelled = nullptr;
  std::optional<TempFile> temp;
  Sha256 sha;
  std::uint64_t downloaded = 0;
  std::uint64_t total = 0;
  bool started = false;
  long status = 0;
  std::string failure;  // set by a callback that stopped the transfer
};

std::string larger_than_pin_text(const std::string& file) {
  return "Downloaded file is larger than its pinned size: " + file;
}

// The first body bytes (or the end of an empty body): status, length, temp file.
bool begin_body(Transfer& t) {
  t.started = true;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &t.status);
  if (t.status < 200 || t.status > 299) {
    t.failure = "Download failed with status: " + status_text(t.status);
    return false;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.total = length >= 0 ? static_cast<std::uint64_t>(length) : t.source->fallback_total;
  // A file announced longer than its pin can never match it: nothing is written.
  if (length >= 0 && static_cast<std::uint64_t>(length) > *t.source->pin.size) {
    t.failure = larger_than_pin_text(t.source->file);
    return false;
  }
  PATH_LOG(Info, "{} download size: {} bytes", t.source->is_vad ? "VAD model" : "Whisper model", t.total);
  auto temp = TempFile::create_beside(t.target);
  if (!temp) {
    t.failure = "Failed to create temp file: " + temp.error();
    return false;
  }
  t.temp.emplace(std::move(*temp));
  return true;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (!t.started && !begin_body(t)) return 0;
  // Stopped at the first byte past the pinned size, so an endless answer costs at
  // most one model's worth of disk.
  if (n > *t.source->pin.size - t.downloaded) {
    t.failure = larger_than_pin_text(t.source->file);
    return 0;
  }
  if (auto written = t.temp->write_all(std::string_view(data, n)); !written) {
    t.failure = "Failed to write chunk: " + written.error();
    return 0;
  }
  t.sha.update(data, n);
  t.downloaded += n;
  if (*t.progress) (*t.progress)(t.downloaded, t.total);
  return n;
}

int on_transfer_info(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  return t.cancelled && t.cancelled->load() ? 1 : 0;
}

std::string not_configured_text(const std::string& file) {
  return "Model download is not configured: no pinned SHA-256 for " + file;
}

}  // namespace

ModelFileSource whisper_model_source(WhisperModel model, const CaptionSettings& s) {
  const std::string file = model_file_name(model);
  return {file, "https://" + s.hub_host + "/" + s.hub_account + "/whisper.cpp/resolve/main/" + file,
          nominal_size(model), s.pinned(model), false};
}

ModelFileSource vad_model_source(const CaptionSettings& s) {
  const std::string file = kVadModelFile;
  return {file, "https://" + s.hub_host + "/" + s.vad_repository + "/resolve/main/" + file, kVadFallbackTotal, s.vad,
          true};
}

DownloadLimits download_limits() {
  DownloadLimits limits;
  if (const char* v = std::getenv("VANTELOR_WHISPER_IDLE_TIMEOUT"); v && *v) {
    const long seconds = std::strtol(v, nullptr, 10);
    if (seconds > 0) limits.idle_timeout = std::chrono::seconds(seconds);
  }
  return limits;
}

Outcome<fs::path> fetch_model_file(const ModelFileSource& source, const ModelDownloadProgress& progress,
                                   const std::atomic<bool>* cancelled) {
  if (!source.pin.configured()) return fail(not_configured_text(source.file));
  auto dir = whisper_models_dir();
  if (!dir) return fail("Failed to get whisper models directory");
  std::error_code ec;
  fs::create_directories(*dir, ec);
  if (ec) return fail("Failed to create whisper models directory: " + os_error_text(ec.value()));
  const fs::path target = *dir / source.file;
  PATH_LOG(Info, "Starting {} download: {} -> {}", source.is_vad ? "VAD model" : "Whisper model", source.url,
           quoted_path(target));

  CurlHandle handle;
  if (!handle) return fail("Failed to start download: the HTTP client could not start");
  Transfer t;
  t.curl = handle.get();
  t.target = target;
  t.source = &source;
  t.progress = &progress;
  t.cancelled = cancelled;

  const DownloadLimits limits = download_limits();
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = handle.get();
  curl_easy_setopt(c, CURLOPT_URL, source.url.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // Certificates are always verified, and a redirect never leaves HTTPS.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.idle_timeout.count()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_transfer_info);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  const CURLcode rc = curl_easy_perform(c);

  if (rc == CURLE_ABORTED_BY_CALLBACK) return fail("Download cancelled");
  if (!t.failure.empty()) return fail(t.failure);
  const std::string reason = error[0] ? std::string(error) : curl_easy_strerror(rc);
  long answered = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answered);
  if (rc != CURLE_OK && answered == 0) return fail("Failed to start download: " + reason);
  if (rc != CURLE_OK) {
    if (!t.started && (answered < 200 || answered > 299)) return fail("Download failed with status: " + status_text(answered));
    return fail("Download error: " + reason);
  }
  if (!t.started && !begin_body(t)) return fail(t.failure);  // an empty body
  if (!same_digest(t.sha.hex(), source.pin.sha256)) {
    return fail("Downloaded file does not match its pinned SHA-256: " + source.file);
  }
  if (auto synced = t.temp->sync_and_close(); !synced) return fail("Failed to sync file: " + synced.error());
  if (::rename(t.temp->path().c_str(), target.c_str()) != 0) {
    return fail("Failed to rename temp file: " + os_error_text(errno));
  }
  t.temp->keep();
  PATH_LOG(Info, "{} downloaded successfully: {}", source.is_vad ? "VAD model" : "Whisper model", quoted_path(target));
  return target;
}

Outcome<std::string> download_whisper_model(EventHub& events, const std::string& name, const std::string& window) {
  const auto model = parse_model_type(name);
  if (!model) return fail(invalid_model_text(name));
  COMMAND_LOG(Info, "Starting Whisper model download: {}", variant_name(*model));
  const CaptionSettings settings = caption_settings();
  const ModelFileSource source = whisper_model_source(*model, settings);
  // A download of this file already running is waited for; then this request goes
  // on as if it had come after it.
  std::optional<GateTicket> ticket;
  if (source.pin.configured()) ticket.emplace(source.file, window);
  if (is_model_installed(*model, settings)) {
    auto status = model_status(*model, settings);
    COMMAND_LOG(Info, "Model already installed at: {}", status.path.value_or(""));
    return status.path.value_or("");
  }
  const ModelDownloadProgress progress = [&events](std::uint64_t downloaded, std::uint64_t total) {
    try {
      events.emit("whisper-download-progress", download_progress_payload(downloaded, total));
    } catch (...) {  // a failed emit never fails the download
    }
  };
  auto fetched = fetch_model_file(source, progress, ticket ? &ticket->flight->cancelled : nullptr);
  if (!fetched) {
    try {
      events.emit("whisper-download-error", Json(fetched.error()));
    } catch (...) {
    }
    COMMAND_LOG(Error, "Whisper model download failed: {}", fetched.error());
    return fail(fetched.error());
  }
  const std::string path = utf8_lossy(fetched->string());
  try {
    events.emit("whisper-download-complete", Json(path));
  } catch (...) {
  }
  COMMAND_LOG(Info, "Whisper model download complete: {}", path);
  return path;
}

Outcome<fs::path> ensure_vad_model(const CaptionSettings& settings) {
  const ModelFileSource source = vad_model_source(settings);
  auto dir = whisper_models_dir();
  if (dir && is_pinned_file_present(*dir / source.file, source.pin)) {
    PATH_LOG(Info, "VAD model already installed: {}", quoted_path(*dir / source.file));
    return *dir / source.file;
  }
  if (!source.pin.configured()) return fail(not_configured_text(source.file));
  PATH_LOG(Info, "VAD model not found, downloading...");
  GateTicket ticket(source.file, "");
  if (dir && is_pinned_file_present(*dir / source.file, source.pin)) return *dir / source.file;
  return fetch_model_file(source, {}, &ticket.flight->cancelled);
}

void cancel_window_model_downloads(const std::string& window_label) { gate().window_closed(window_label); }
void cancel_all_model_downloads() { gate().cancel_all(); }

}  // namespace vantelor
