#pragma once
// From 16 kHz samples to caption segments: the engine's segments, timed by their
// first and last spoken tokens, then tightened against the speech regions that the
// voice-activity model found.
#include "captions/speech_engine.h"

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

namespace vantelor {

struct TranscriptionSegment {
  std::int32_t index = 0;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::string text;
  bool operator==(const TranscriptionSegment&) const = default;
};

// What a run answers: the captions in their order.
struct TranscriptionResult {
  std::vector<TranscriptionSegment> segments;
};

// Unicode white space trimmed at both ends.
std::string trim_unicode_space(std::string_view text);

// (start, end) in centiseconds, moved onto the regions; the end never before the start.
std::pair<std::int64_t, std::int64_t> snap_to_speech_regions(std::int64_t start, std::int64_t end,
                                                             const std::vector<SpeechRegion>& regions);

// The caption of engine segment i, or none when its text is blank.
std::optional<TranscriptionSegment> caption_from_segment(int index, const EngineSegment& segment,
                                                         const std::vector<SpeechRegion>& regions);

// The newest segment end of the current run, in centiseconds.
extern std::atomic<std::int64_t> transcribe_progress_cs;

// VAD (when a model is given), then the engine, then the segment rules.
Outcome<std::vector<TranscriptionSegment>> run_transcription_worker(
    SpeechEngine& engine, const std::vector<float>& samples, const std::filesystem::path& model,
    const std::optional<std::filesystem::path>& vad_model);

// Samples transcribe_progress_cs every interval and reports each new percentage
// (capped at 99) until it reaches 99 or the poller is destroyed.
class TranscribeProgressPoller {
 public:
  TranscribeProgressPoller(std::int64_t total_cs, std::function<void(int)> emit,
                           std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  ~TranscribeProgressPoller();  // stops and joins
  TranscribeProgressPoller(const TranscribeProgressPoller&) = delete;
  TranscribeProgressPoller& operator=(const TranscribeProgressPoller&) = delete;

 private:
  std::jthread thread_;
};

int progress_percent(std::int64_t done_cs, std::int64_t total_cs);

}  // namespace vantelor
