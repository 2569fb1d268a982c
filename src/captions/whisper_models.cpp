#include "captions/whisper_models.h"

#include "base/path_quote.h"
#include "base/logger.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "config/app_paths.h"
#include "ffmpeg/ffmpeg_path.h"

#include <charconv>
#include <system_error>

namespace vantelor {
namespace fs = std::filesystem;

namespace {


std::string env_or(const char* name, std::string fallback) {
  auto value = env_text(name);
  return value && !value->empty() ? *value : fallback;
}

const BuiltInPin& built_in_pin(std::string_view file) {
  for (const BuiltInPin& pin : kBuiltInPins) {
    if (file == pin.file) return pin;
  }
  return kBuiltInPins[0];  // every caller names one of the table's files
}

// The built-in value unless the variable is set; set to "", the file is unpinned.
PinnedFile pinned_from_env(std::string_view file, const char* digest_name, const char* size_name) {
  const BuiltInPin& built = built_in_pin(file);
  PinnedFile pin;
  pin.sha256 = env_text(digest_name).value_or(built.sha256);
  const auto size_text = env_text(size_name);
  if (!size_text) {
    pin.size = built.size;
    return pin;
  }
  const std::string& size = *size_text;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), value);
  if (!size.empty() && ec == std::errc() && end == size.data() + size.size()) pin.size = value;
  return pin;
}

// Only ASCII letters can lower-case into the accepted names (the two non-ASCII
// letters whose lower case is ASCII, KELVIN SIGN and DOTTED CAPITAL I, give "k"
// and "i" + a combining dot, neither of which spells a name), so ASCII lowering
// decides exactly as full Unicode lowering would.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

const char* canonical_name(WhisperModel model) { return model == WhisperModel::Small ? "small" : "medium"; }
const char* variant_name(WhisperModel model) { return model == WhisperModel::Small ? "Small" : "Medium"; }
const char* model_file_name(WhisperModel model) {
  return model == WhisperModel::Small ? "ggml-small.bin" : "ggml-medium.bin";
}
std::uint64_t nominal_size(WhisperModel model) {
  return model == WhisperModel::Small ? 500'000'000ull : 1'500'000'000ull;
}

std::optional<WhisperModel> parse_model_type(std::string_view name) {
  const std::string lower = ascii_lower(name);
  if (lower == "small" || lower == "light") return WhisperModel::Small;
  if (lower == "medium" || lower == "strong") return WhisperModel::Medium;
  return std::nullopt;
}

std::string invalid_model_text(std::string_view name_as_received) {
  return "Invalid model type: " + std::string(name_as_received);
}

CaptionSettings caption_settings() {
  CaptionSettings s;
  s.hub_host = env_or("VANTELOR_WHISPER_HUB_HOST", s.hub_host);
  s.hub_account = env_or("VANTELOR_WHISPER_HUB_ACCOUNT", s.hub_account);
  s.small = pinned_from_env(model_file_name(WhisperModel::Small), "VANTELOR_WHISPER_SMALL_SHA256",
                            "VANTELOR_WHISPER_SMALL_SIZE");
  s.medium = pinned_from_env(model_file_name(WhisperModel::Medium), "VANTELOR_WHISPER_MEDIUM_SHA256",
                             "VANTELOR_WHISPER_MEDIUM_SIZE");
  s.vad = pinned_from_env(kVadModelFile, "VANTELOR_WHISPER_VAD_SHA256", "VANTELOR_WHISPER_VAD_SIZE");
  return s;
}

std::optional<fs::path> whisper_models_dir() {
  return app_paths().whisper_dir();
}

bool is_pinned_file_present(const fs::path& path, const PinnedFile& pin) {
  if (!pin.configured()) return false;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && size == *pin.size;
}

WhisperModelStatus model_status(WhisperModel model, const CaptionSettings& settings) {
  WhisperModelStatus status{canonical_name(model), false, nominal_size(model), std::nullopt};
  auto dir = whisper_models_dir();
  if (!dir) return status;
  const fs::path file = *dir / model_file_name(model);
  status.path = utf8_lossy(file.string());
  if (is_pinned_file_present(file, settings.pinned(model))) {
    status.installed = true;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    status.size_bytes = ec ? 0 : size;
  }
  return status;
}

bool is_model_installed(WhisperModel model, const CaptionSettings& settings) {
  auto dir = whisper_models_dir();
  return dir && is_pinned_file_present(*dir / model_file_name(model), settings.pinned(model));
}

Status delete_model_file(WhisperModel model) {
  auto dir = whisper_models_dir();
  if (!dir) return done();
  const fs::path file = *dir / model_file_name(model);
  std::error_code ec;
  const bool removed = fs::remove(file, ec);
  if (ec) return fail("Failed to delete model: " + os_error_text(ec.value()));
  if (removed) VANTELOR_LOG_TARGET(LogLevel::Info, kWhisperPathLogTarget, "Whisper model deleted: {}", quoted_path(file));
  return done();
}

}  // namespace vantelor
