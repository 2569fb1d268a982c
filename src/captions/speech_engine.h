#pragma once
// The seam between the transcription's rules and the speech engine that runs the
// model. The real one wraps whisper.cpp (whisper_engine.cpp); tests script one to
// reach the segment, token and timing rules with chosen values.
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

// One stretch of detected speech, in centiseconds.
struct SpeechRegion {
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const SpeechRegion&) const = default;
};

struct EngineToken {
  std::optional<std::string> text;  // none: the engine had no text for it
  std::int64_t t0 = 0;              // centiseconds
  std::int64_t t1 = 0;
};

struct EngineSegment {
  std::optional<std::string> text;
  std::int64_t t0 = 0;
  std::int64_t t1 = 0;
  std::vector<EngineToken> tokens;
};

// Called on the engine's thread for each new segment while the run goes on.
using NewSegmentCallback = std::function<void(int number, std::int64_t t0, std::int64_t t1, const std::string& text)>;

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Failures carry the whole text ("Failed to create VAD context: …").
  virtual Outcome<std::vector<SpeechRegion>> detect_speech(const std::filesystem::path& vad_model,
                                                           const std::vector<float>& samples) = 0;
  // Loads the model and makes a state ("Failed to create whisper context: …",
  // "Failed to create whisper state: …").
  virtual Status load(const std::filesystem::path& model) = 0;
  // Runs over the samples ("Transcription failed: …") and reads the segments back.
  virtual Outcome<std::vector<EngineSegment>> run(const std::vector<float>& samples,
                                                  const NewSegmentCallback& on_segment) = 0;
};

std::unique_ptr<SpeechEngine> make_whisper_engine();

}  // namespace vantelor
