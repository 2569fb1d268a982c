#pragma once
// The speech models the captions use: their names, files and nominal sizes, the
// folder they live in, and when one counts as installed. A model file is never
// trusted by its name alone: each file has a pinned SHA-256 and size, checked in
// full once when it is downloaded and by its size before every use.
#include "base/outcome.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantelor {

using Json = nlohmann::ordered_json;

enum class WhisperModel { Small, Medium };

// The log targets of the captions' lines, as the support tools filter them.
inline constexpr const char* kWhisperLogTarget = "vantelor_lib::commands::whisper";
inline constexpr const char* kWhisperPathLogTarget = "vantelor_lib::utils::whisper_path";

inline constexpr const char* kVadModelFile = "ggml-silero-v5.1.2.bin";
inline constexpr std::uint64_t kVadFallbackTotal = 864'000;

const char* canonical_name(WhisperModel model);   // "small", "medium"
const char* variant_name(WhisperModel model);     // "Small", "Medium" (log lines)
const char* model_file_name(WhisperModel model);  // "ggml-small.bin", "ggml-medium.bin"
std::uint64_t nominal_size(WhisperModel model);

// Lower-cased, never trimmed: " small" is no model.
std::optional<WhisperModel> parse_model_type(std::string_view name);
std::string invalid_model_text(std::string_view name_as_received);

// What a model file must be before anything reads it.
struct PinnedFile {
  std::string sha256;               // hex; empty: not configured
  std::optional<std::uint64_t> size;
  bool configured() const { return !sha256.empty() && size.has_value(); }
};

struct CaptionSettings {
  std::string hub_host = "huggingface.co";  // VANTELOR_WHISPER_HUB_HOST
  std::string hub_account = "ggerganov";    // VANTELOR_WHISPER_HUB_ACCOUNT
  std::string vad_repository = "ggml-org/whisper-vad";
  // The hub's published digests and sizes are built in (kBuiltInPins); each
  // variable below replaces its value, and one set to "" leaves the file unpinned:
  // an unpinned file reads as not installed and is never downloaded.
  PinnedFile small;   // VANTELOR_WHISPER_SMALL_SHA256, VANTELOR_WHISPER_SMALL_SIZE
  PinnedFile medium;  // VANTELOR_WHISPER_MEDIUM_SHA256, VANTELOR_WHISPER_MEDIUM_SIZE
  PinnedFile vad;     // VANTELOR_WHISPER_VAD_SHA256, VANTELOR_WHISPER_VAD_SIZE

  const PinnedFile& pinned(WhisperModel model) const { return model == WhisperModel::Small ? small : medium; }
};

// The hub's published files, as the settings' defaults.
struct BuiltInPin {
  const char* file;
  const char* sha256;
  std::uint64_t size;
};
inline constexpr BuiltInPin kBuiltInPins[] = {
    {"ggml-small.bin", "1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b", 487'601'967},
    {"ggml-medium.bin", "6c14d5adee5f86394037b4e4e8b59f1673b6cee10e3cf0b11bbdbee79c156208", 1'533'763'059},
    {"ggml-silero-v5.1.2.bin", "29940d98d42b91fbd05ce489f3ecf7c72f0a42f027e4875919a28fb4c04ea2cf", 885'098},
};

// Read from the environment on every call, so a test can change them between calls.
CaptionSettings caption_settings();

// <local data>/Vantelor/whisper; looking it up never creates it.
std::optional<std::filesystem::path> whisper_models_dir();

// The file exists with its pinned size (no digest is computed here).
bool is_pinned_file_present(const std::filesystem::path& path, const PinnedFile& pin);

struct WhisperModelStatus {
  std::string model;
  bool installed = false;
  std::uint64_t size_bytes = 0;
  std::optional<std::string> path;
};

WhisperModelStatus model_status(WhisperModel model, const CaptionSettings& settings);
bool is_model_installed(WhisperModel model, const CaptionSettings& settings);

// Removes the model file if it is there; nothing else in the folder is touched.
Status delete_model_file(WhisperModel model);

}  // namespace vantelor
