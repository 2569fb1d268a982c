#include "captions/transcription.h"

#include "base/logger.h"
#include "base/utf8.h"
#include "captions/whisper_models.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace vantelor {

namespace {

#define WHISPER_LOG(level, ...) VANTELOR_LOG_TARGET(::vantelor::LogLevel::level, kWhisperLogTarget, __VA_ARGS__)

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether the character at text[i] is a blank, with its length in bytes. An invalid
// sequence is no blank (the engine's texts are made valid before they get here).
bool blank_at(std::string_view text, std::size_t i, std::size_t& length) {
  const auto ch = decode_utf8_char(text, i, &length);
  if (!ch) return false;
  length = ch->length;
  return is_unicode_space(ch->value);
}

std::string regions_debug(const std::vector<SpeechRegion>& regions) {
  std::string out = "[";
  for (std::size_t i = 0; i < regions.size(); ++i) {
    out += fmt::format("{}({}, {})", i ? ", " : "", regions[i].start, regions[i].end);
  }
  return out + "]";
}

// The nearest boundary within 500 cs; candidates in the given order, the first
// best kept on ties.
std::int64_t nearest_boundary(std::int64_t t, const std::vector<SpeechRegion>& regions, bool end_first) {
  std::optional<std::int64_t> best;
  std::int64_t best_distance = 0;
  for (const auto& r : regions) {
    const std::int64_t first = end_first ? r.end : r.start;
    const std::int64_t second = end_first ? r.start : r.end;
    for (std::int64_t b : {first, second}) {
      const std::int64_t d = std::llabs(t - b);
      if (!best || d < best_distance) best = b, best_distance = d;
    }
  }
  return best && best_distance <= 500 ? *best : t;
}

}  // namespace

std::atomic<std::int64_t> transcribe_progress_cs{0};

std::string trim_unicode_space(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    std::size_t len = 0;
    if (!blank_at(text, begin, len)) break;
    begin += len;
  }
  while (end > begin) {
    std::size_t start = end - 1;  // back up to the sequence's first byte
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t len = 0;
    if (!blank_at(text, start, len)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::pair<std::int64_t, std::int64_t> snap_to_speech_regions(std::int64_t s, std::int64_t e,
                                                             const std::vector<SpeechRegion>& regions) {
  if (regions.empty()) return {s, e};
  const SpeechRegion* first = nullptr;
  const SpeechRegion* last = nullptr;
  for (const auto& r : regions) {
    if (r.start < e && r.end > s) {
      if (!first) first = &r;
      last = &r;
    }
  }
  std::int64_t s2 = s;
  std::int64_t e2 = e;
  if (first) {
    s2 = std::max(s, first->start);
    e2 = std::min(e, last->end);
    WHISPER_LOG(Debug, "Trimmed segment: whisper=[{}-{}] -> result=[{}-{}]", s, e, s2, e2);
  } else {
    s2 = nearest_boundary(s, regions, false);
    e2 = nearest_boundary(e, regions, true);
    WHISPER_LOG(Debug, "Snapped segment (no overlap): whisper=[{}-{}] -> vad=[{}-{}]", s, e, s2, e2);
  }
  return {s2, std::max(e2, s2)};
}

std::optional<TranscriptionSegment> caption_from_segment(int i, const EngineSegment& seg,
                                                         const std::vector<SpeechRegion>& regions) {
  if (!seg.text) return std::nullopt;
  std::string text = trim_unicode_space(*seg.text);
  if (text.empty()) return std::nullopt;
  WHISPER_LOG(Info, "Segment {} raw: start_timestamp()={}, end_timestamp()={}", i, seg.t0, seg.t1);
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  for (std::size_t j = 0; j < seg.tokens.size(); ++j) {
    const auto& token = seg.tokens[j];
    WHISPER_LOG(Info, "  Token {}: t0={}, t1={}", j, token.t0, token.t1);
    if (!token.text) continue;
    const std::string word = trim_unicode_space(*token.text);
    // Special and timestamp tokens ("<|en|>", "[_BEG_]") carry no speech.
    if (word.empty() || word[0] == '<' || word[0] == '[') continue;
    if (!start && token.t0 >= 0) start = token.t0;
    if (token.t1 > 0) end = token.t1;
  }
  const std::int64_t raw_start = start.value_or(seg.t0);
  const std::int64_t raw_end = end.value_or(seg.t1);
  const auto [s, e] = snap_to_speech_regions(raw_start, raw_end, regions);
  WHISPER_LOG(Info, "Segment {} timestamp adjustment: whisper=[{}-{}] -> vad=[{}-{}] cs", i, raw_start, raw_end, s,
              e);
  TranscriptionSegment out{i, s * 10, e * 10, std::move(text)};
  WHISPER_LOG(Info, "Segment {}: [{} - {}] ms \"{}\"", i, out.start_ms, out.end_ms, out.text);
  return out;
}

Outcome<std::vector<TranscriptionSegment>> run_transcription_worker(
    SpeechEngine& engine, const std::vector<float>& samples, const std::filesystem::path& model,
    const std::optional<std::filesystem::path>& vad_model) {
  std::vector<SpeechRegion> regions;
  if (!vad_model) {
    WHISPER_LOG(Info, "No VAD model, timestamps may be inaccurate");
  } else if (auto detected = engine.detect_speech(*vad_model, samples)) {
    regions = std::move(*detected);
    WHISPER_LOG(Info, "VAD detected {} speech regions: {}", regions.size(), regions_debug(regions));
  } else {
    WHISPER_LOG(Warn, "VAD detection failed: {}, timestamps may be inaccurate", detected.error());
  }
  if (auto loaded = engine.load(model); !loaded) return fail(loaded.error());
  if (samples.empty()) return fail("Transcription failed: Input sample buffer was empty.");
  auto segments = engine.run(samples, [](int number, std::int64_t t0, std::int64_t t1, const std::string& text) {
    transcribe_progress_cs.exchange(t1);
    WHISPER_LOG(Info, "[Callback] Segment {}: [{} - {}] cs \"{}\"", number, t0, t1, trim_unicode_space(text));
  });
  if (!segments) return fail(segments.error());
  std::vector<TranscriptionSegment> captions;
  for (std::size_t i = 0; i < segments->size(); ++i) {
    if (auto c = caption_from_segment(static_cast<int>(i), (*segments)[i], regions)) captions.push_back(std::move(*c));
  }
  WHISPER_LOG(Info, "Transcription complete: {} segments", segments->size());
  return captions;
}

int progress_percent(std::int64_t done_cs, std::int64_t total_cs) {
  if (total_cs < 1) return 0;
  return static_cast<int>(std::min<std::int64_t>(done_cs * 100 / total_cs, 99));
}

TranscribeProgressPoller::TranscribeProgressPoller(std::int64_t total_cs, std::function<void(int)> emit,
                                                   std::chrono::milliseconds interval)
    : thread_([total_cs, emit = std::move(emit), interval](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any wake;
        int last = -1;
        while (!stop.stop_requested()) {
          const int p = progress_percent(transcribe_progress_cs.load(), total_cs);
          if (p != last) {
            last = p;
            emit(p);
          }
          if (p == 99) return;
          std::unique_lock lock(m);
          wake.wait_for(lock, stop, interval, [] { return false; });
        }
      }) {}

TranscribeProgressPoller::~TranscribeProgressPoller() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace vantelor
