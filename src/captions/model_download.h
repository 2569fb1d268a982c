#pragma once
// Fetching model files from the model hub over verified HTTPS: streamed into
// "<file>.tmp", its SHA-256 checked against the pinned digest, synced, and only
// then renamed into place. One download runs per file; a second request for the
// same file waits for it. A download stops when every window that asked for it
// has closed, and at quit.
#include "captions/whisper_models.h"

#include <atomic>
#include <chrono>
#include <functional>

namespace vantelor {

class EventHub;

struct ModelFileSource {
  std::string file;           // "ggml-small.bin"
  std::string url;
  std::uint64_t fallback_total = 0;
  PinnedFile pin;
  bool is_vad = false;        // its own log wording
};

ModelFileSource whisper_model_source(WhisperModel model, const CaptionSettings& settings);
ModelFileSource vad_model_source(const CaptionSettings& settings);

using ModelDownloadProgress = std::function<void(std::uint64_t downloaded, std::uint64_t total)>;

struct DownloadLimits {
  std::chrono::seconds connect_timeout{30};
  std::chrono::seconds idle_timeout{60};  // VANTELOR_WHISPER_IDLE_TIMEOUT: no byte for this long
};
DownloadLimits download_limits();

// The one download procedure: answers the target path. The caller holds the file's
// turn; `cancelled` (may be null) stops the transfer.
Outcome<std::filesystem::path> fetch_model_file(const ModelFileSource& source, const ModelDownloadProgress& progress,
                                                const std::atomic<bool>* cancelled);

// The command's body: the installed path at once, or a download with events.
Outcome<std::string> download_whisper_model(EventHub& events, const std::string& model_as_received,
                                            const std::string& window_label);

// The voice-activity model's path, downloaded (silently) first when missing.
Outcome<std::filesystem::path> ensure_vad_model(const CaptionSettings& settings);

// The window's share in running downloads ends; a download nobody waits for stops.
void cancel_window_model_downloads(const std::string& window_label);
// Every running download stops (quit).
void cancel_all_model_downloads();

}  // namespace vantelor
