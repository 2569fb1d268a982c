// The speech engine over whisper.cpp. Every call into it is wrapped: the library
// throws C++ exceptions through its C interface on some malformed models.
#include "captions/speech_engine.h"

#include "captions/model_file_check.h"
#include "base/logger.h"
#include "base/utf8.h"

#include <whisper.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <mutex>

namespace vantelor {

namespace {

constexpr const char* kEngineTarget = "whisper.cpp";
constexpr const char* kNullContext = "Failed to create a new whisper context.";
constexpr const char* kNullPointer = "Whisper returned a null pointer.";

// The engine's chatter goes into our log, one record a line.
void forward_engine_log(ggml_log_level level, const char* text, void*) {
  if (!text) return;
  std::string_view line(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return;
  const LogLevel ours = level == GGML_LOG_LEVEL_ERROR  ? LogLevel::Error
                        : level == GGML_LOG_LEVEL_WARN ? LogLevel::Warn
                                                       : LogLevel::Debug;
  VANTELOR_LOG_TARGET(ours, kEngineTarget, "{}", utf8_lossy(line));
}

void route_engine_log() {
  static std::once_flag once;
  std::call_once(once, [] { whisper_log_set(forward_engine_log, nullptr); });
}

std::string run_error_description(int code) {
  switch (code) {
    case -1: return "Failed to calculate the spectrogram for some reason.";
    case 7: return "Failed to run the encoder.";
    case 8: return "Failed to run the decoder.";
    default: return "Generic whisper error. Varies depending on the function. Error code: " + std::to_string(code);
  }
}

std::int64_t truncate_cs(float v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<float>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (v <= static_cast<float>(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

std::optional<std::string> engine_text(const char* text) {
  if (!text) return std::nullopt;
  return utf8_lossy(text);
}

struct CallbackData {
  const NewSegmentCallback* on_segment;
};

void on_new_segments(whisper_context*, whisper_state* state, int n_new, void* user) {
  const auto& cb = *static_cast<CallbackData*>(user)->on_segment;
  const int count = whisper_full_n_segments_from_state(state);
  for (int i = std::max(0, count - n_new); i < count; ++i) {
    const auto text = engine_text(whisper_full_get_segment_text_from_state(state, i));
    cb(i, whisper_full_get_segment_t0_from_state(state, i), whisper_full_get_segment_t1_from_state(state, i),
       text.value_or(""));
  }
}

class WhisperEngine final : public SpeechEngine {
 public:
  WhisperEngine() { route_engine_log(); }
  ~WhisperEngine() override {
    if (state_) whisper_free_state(state_);
    if (context_) whisper_free(context_);
  }

  Outcome<std::vector<SpeechRegion>> detect_speech(const std::filesystem::path& vad_model,
                                                   const std::vector<float>& samples) override {
    whisper_vad_context* vad = nullptr;
    whisper_vad_segments* found = nullptr;
    auto release = [&] {
      if (found) whisper_vad_free_segments(found);
      if (vad) whisper_vad_free(vad);
    };
    // A file the loader would abort on ends here, as the loader's own refusal does.
    if (!is_readable_vad_model(vad_model)) return fail(std::string("Failed to create VAD context: ") + kNullPointer);
    try {
      whisper_vad_context_params cp = whisper_vad_default_context_params();
      cp.n_threads = 4;
      cp.use_gpu = false;
      cp.gpu_device = 0;
      vad = whisper_vad_init_from_file_with_params(vad_model.string().c_str(), cp);
      if (!vad) return fail(std::string("Failed to create VAD context: ") + kNullPointer);
      whisper_vad_params p = whisper_vad_default_params();
      p.threshold = 0.5f;
      p.min_speech_duration_ms = 250;
      p.min_silence_duration_ms = 100;
      p.max_speech_duration_s = FLT_MAX;
      p.speech_pad_ms = 30;
      p.samples_overlap = 0.1f;
      found = whisper_vad_segments_from_samples(vad, p, samples.data(), static_cast<int>(samples.size()));
      if (!found) {
        release();
        return fail(std::string("VAD detection failed: ") + kNullPointer);
      }
      std::vector<SpeechRegion> regions;
      const int n = whisper_vad_segments_n_segments(found);
      for (int i = 0; i < n; ++i) {
        regions.push_back({truncate_cs(whisper_vad_segments_get_segment_t0(found, i)),
                           truncate_cs(whisper_vad_segments_get_segment_t1(found, i))});
      }
      release();
      return regions;
    } catch (const std::exception& e) {
      release();
      return fail(std::string("Failed to create VAD context: ") + e.what());
    } catch (...) {
      release();
      return fail("Failed to create VAD context: unknown engine failure");
    }
  }

  Status load(const std::filesystem::path& model) override {
    // The size was checked against the pin, not what the header says: a header the
    // engine would assert on is refused here, as the engine's own refusal reads.
    if (!is_readable_speech_model(model)) {
      VANTELOR_LOG_TARGET(LogLevel::Error, kEngineTarget, "Refused {}: its header is not one of a speech model", model.filename().string());
      return fail(std::string("Failed to create whisper context: ") + kNullContext);
    }
    try {
      whisper_context_params cp = whisper_context_default_params();
      cp.use_gpu = false;
      cp.flash_attn = false;  // the engine's default turned to true; the CPU path here expects it off
      cp.gpu_device = 0;
      cp.dtw_token_timestamps = false;
      cp.dtw_mem_size = 128ull * 1024 * 1024;
      context_ = whisper_init_from_file_with_params_no_state(model.string().c_str(), cp);
      if (!context_) return fail(std::string("Failed to create whisper context: ") + kNullContext);
    } catch (const std::exception& e) {
      return fail(std::string("Failed to create whisper context: ") + e.what());
    } catch (...) {
      return fail("Failed to create whisper context: unknown engine failure");
    }
    try {
      state_ = whisper_init_state(context_);
      if (!state_) return fail(std::string("Failed to create whisper state: ") + kNullContext);
    } catch (const std::exception& e) {
      return fail(std::string("Failed to create whisper state: ") + e.what());
    } catch (...) {
      return fail("Failed to create whisper state: unknown engine failure");
    }
    return done();
  }

  Outcome<std::vector<EngineSegment>> run(const std::vector<float>& samples,
                                          const NewSegmentCallback& on_segment) override {
    try {
      whisper_full_params p = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
      p.greedy.best_of = 1;
      p.language = "auto";
      p.translate = false;
      p.single_segment = false;
      p.print_progress = false;
      p.print_realtime = false;
      p.print_timestamps = false;
      p.token_timestamps = true;
      p.suppress_nst = true;
      p.vad = false;
      CallbackData data{&on_segment};
      p.new_segment_callback = on_new_segments;
      p.new_segment_callback_user_data = &data;
      const int rc = whisper_full_with_state(context_, state_, p, samples.data(), static_cast<int>(samples.size()));
      if (rc != 0) return fail("Transcription failed: " + run_error_description(rc));
      std::vector<EngineSegment> segments;
      const int n = whisper_full_n_segments_from_state(state_);
      for (int i = 0; i < n; ++i) {
        EngineSegment seg;
        seg.text = engine_text(whisper_full_get_segment_text_from_state(state_, i));
        seg.t0 = whisper_full_get_segment_t0_from_state(state_, i);
        seg.t1 = whisper_full_get_segment_t1_from_state(state_, i);
        const int tokens = whisper_full_n_tokens_from_state(state_, i);
        for (int j = 0; j < tokens; ++j) {
          const whisper_token_data d = whisper_full_get_token_data_from_state(state_, i, j);
          seg.tokens.push_back({engine_text(whisper_full_get_token_text_from_state(context_, state_, i, j)), d.t0, d.t1});
        }
        segments.push_back(std::move(seg));
      }
      return segments;
    } catch (const std::exception& e) {
      return fail(std::string("Transcription failed: ") + e.what());
    } catch (...) {
      return fail("Transcription failed: unknown engine failure");
    }
  }

 private:
  whisper_context* context_ = nullptr;
  whisper_state* state_ = nullptr;
};

}  // namespace

std::unique_ptr<SpeechEngine> make_whisper_engine() { return std::make_unique<WhisperEngine>(); }

}  // namespace vantelor
