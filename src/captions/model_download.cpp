#include "captions/model_download.h"

#include "base/path_quote.h"
#include "base/atomic_file.h"
#include "base/file_digest.h"
#include "base/logger.h"
#include "captions/whisper_models.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "ffmpeg/ffmpeg_download.h"
#include "ffmpeg/ffmpeg_path.h"
#include "app/event_hub.h"
#include "net/https_client.h"

#include <boost/beast/http/status.hpp>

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

std::string larger_than_pin_text(const std::string& file) {
  return "Downloaded file is larger than its pinned size: " + file;
}

const char* model_kind(const ModelFileSource& source) { return source.is_vad ? "VAD model" : "Whisper model"; }

// The body on its way to "<file>.tmp", and its digest.
struct Received {
  fs::path target;
  std::optional<TempFile> temp;
  Sha256 sha;

  // Made at the first byte, or at the end of an empty body: a refused answer
  // writes nothing.
  Status open() {
    if (temp) return done();
    auto made = TempFile::create_beside(target);
    if (!made) return fail("Failed to create temp file: " + made.error());
    temp.emplace(std::move(*made));
    return done();
  }
  Status take(std::string_view chunk) {
    if (auto opened = open(); !opened) return opened;
    if (auto written = temp->write_all(chunk); !written) return fail("Failed to write chunk: " + written.error());
    sha.update(chunk.data(), chunk.size());
    return done();
  }
};

HttpsRequest model_request(const ModelFileSource& source, const std::atomic<bool>* cancelled) {
  const DownloadLimits limits = download_limits();
  HttpsRequest request;
  request.url = source.url;
  // Stopped at the first byte past the pinned size, so an endless answer costs at
  // most one model's worth of disk.
  request.limits = {.connect = limits.connect_timeout,
                    .idle = limits.idle_timeout,
                    .max_redirects = 10,
                    .max_body_bytes = *source.pin.size};
  request.cancel = cancelled;
  return request;
}

std::string fetch_failure_text(const HttpsResult& got, const ModelFileSource& source) {
  const HttpsFailure& failure = *got.failure;
  if (failure.fault == HttpsFault::cancelled) return "Download cancelled";
  if (failure.fault == HttpsFault::handler) return failure.text;
  if (failure.fault == HttpsFault::too_large) return larger_than_pin_text(source.file);
  const long status = got.answer.status;
  if (status == 0) return "Failed to start download: " + failure.text;
  if (status < 200 || status > 299) return "Download failed with status: " + status_text(status);
  return "Download error: " + failure.text;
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
  PATH_LOG(Info, "Starting {} download: {} -> {}", model_kind(source), source.url, quoted_path(target));

  Received received{target, std::nullopt, {}};
  HttpsBodySink sink;
  sink.on_answer = [&source](const HttpsAnswer& answer) -> Status {
    if (answer.status < 200 || answer.status > 299) {
      return fail("Download failed with status: " + status_text(answer.status));
    }
    PATH_LOG(Info, "{} download size: {} bytes", model_kind(source), answer.length.value_or(source.fallback_total));
    return done();
  };
  sink.on_chunk = [&received](std::string_view chunk) { return received.take(chunk); };
  sink.on_progress = [&](std::uint64_t downloaded, std::optional<std::uint64_t> length) {
    if (progress) progress(downloaded, length.value_or(source.fallback_total));
  };
  const auto got = https_exchange(model_request(source, cancelled), sink);
  if (!got) return fail(fetch_failure_text(got, source));
  if (auto opened = received.open(); !opened) return fail(opened.error());
  if (!same_digest(received.sha.hex(), source.pin.sha256)) {
    return fail("Downloaded file does not match its pinned SHA-256: " + source.file);
  }
  if (auto synced = received.temp->sync_and_close(); !synced) return fail("Failed to sync file: " + synced.error());
  if (::rename(received.temp->path().c_str(), target.c_str()) != 0) {
    return fail("Failed to rename temp file: " + os_error_text(errno));
  }
  received.temp->keep();
  PATH_LOG(Info, "{} downloaded successfully: {}", model_kind(source), quoted_path(target));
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
