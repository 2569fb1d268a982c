#include "captions/transcription.h"
#include "support/core_process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <mutex>

namespace vantelor {
namespace {

using Regions = std::vector<SpeechRegion>;

TEST(SnapToSpeechRegions, OverlapTrimsAndNearbyBoundariesPull) {
  struct Case {
    std::int64_t s, e;
    Regions regions;
    std::int64_t want_s, want_e;
  };
  const std::vector<Case> cases = {
      {100, 200, {}, 100, 200},                              // no regions: unchanged
      {300, 100, {}, 300, 100},                              // ...even an end before the start
      {100, 900, {{200, 400}, {500, 700}}, 200, 700},        // first and last overlapping region
      {100, 300, {{0, 1000}}, 100, 300},                     // already inside
      {100, 200, {{500, 900}}, 500, 500},                    // both ends pulled to 500
      {100, 200, {{800, 900}}, 100, 200},                    // nothing within 500
      {3000, 3100, {{0, 2900}, {3200, 4000}}, 2900, 3200},   // between two regions
      {1000, 1050, {{0, 900}, {1100, 1500}}, 900, 1100},     // a tie keeps the earlier candidate
  };
  for (const auto& c : cases) {
    const auto [s, e] = snap_to_speech_regions(c.s, c.e, c.regions);
    EXPECT_EQ(s, c.want_s) << c.s << "-" << c.e;
    EXPECT_EQ(e, c.want_e) << c.s << "-" << c.e;
  }
}

EngineToken tok(std::optional<std::string> text, std::int64_t t0, std::int64_t t1) { return {std::move(text), t0, t1}; }

TEST(CaptionFromSegment, TimesComeFromSpokenTokens) {
  const EngineSegment seg{" Hello world ", 0, 500,
                          {tok("[_BEG_]", 0, 0), tok("<|en|>", 0, 0), tok(" Hello", 120, 180), tok(std::nullopt, 5, 999),
                           tok(" world", 190, 260), tok("[_TT_13]", 260, 0), tok(" ", 300, 480)}};
  const auto c = caption_from_segment(3, seg, {});
  ASSERT_TRUE(c);
  EXPECT_EQ(*c, (TranscriptionSegment{3, 1200, 2600, "Hello world"}));
}

TEST(CaptionFromSegment, FallbacksAndSkips) {
  // No usable token: the segment's own times.
  EXPECT_EQ(caption_from_segment(0, {"hi", 40, 90, {tok("[_BEG_]", 0, 0)}}, {})->start_ms, 400);
  // A negative token start never counts as the start; a later one does not replace it.
  const auto c = caption_from_segment(0, {"a b", 10, 90, {tok("a", -1, 0), tok("b", 30, 50), tok("c", 20, 0)}}, {});
  EXPECT_EQ(c->start_ms, 300);
  EXPECT_EQ(c->end_ms, 500);  // the last t1 > 0, not the last token's
  // Blank or missing text: no caption.
  EXPECT_FALSE(caption_from_segment(0, {" \u3000\t", 0, 10, {}}, {}));
  EXPECT_FALSE(caption_from_segment(0, {std::nullopt, 0, 10, {}}, {}));
  // The regions tighten the times.
  EXPECT_EQ(caption_from_segment(0, {"x", 100, 900, {}}, {{200, 400}})->end_ms, 4000);
}

TEST(UnicodeTrim, TrimsEveryKindOfBlank) {
  EXPECT_EQ(trim_unicode_space("\u00A0\u2003 caf\u00E9 \u3000\n"), "caf\u00E9");
  EXPECT_EQ(trim_unicode_space("   "), "");
}

// An engine that answers from a script, so the worker's rules meet chosen values.
class ScriptedEngine : public SpeechEngine {
 public:
  Outcome<Regions> regions = Regions{};
  Status loaded = done();
  Outcome<std::vector<EngineSegment>> segments = std::vector<EngineSegment>{};
  bool ran = false;

  Outcome<Regions> detect_speech(const std::filesystem::path&, const std::vector<float>&) override { return regions; }
  Status load(const std::filesystem::path&) override { return loaded; }
  Outcome<std::vector<EngineSegment>> run(const std::vector<float>&, const NewSegmentCallback& cb) override {
    ran = true;
    if (segments) {
      for (std::size_t i = 0; i < segments->size(); ++i) {
        const auto& s = (*segments)[i];
        cb(static_cast<int>(i), s.t0, s.t1, s.text.value_or(""));
      }
    }
    return segments;
  }
};

TEST(TranscriptionWorker, SkippedSegmentsKeepTheirNumbers) {
  ScriptedEngine engine;
  engine.regions = Regions{{0, 150}, {300, 600}};
  engine.segments = std::vector<EngineSegment>{{"one", 10, 140, {}}, {"  ", 150, 200, {}}, {"three", 280, 700, {}}};
  test::LogCapture log;
  auto out = run_transcription_worker(engine, std::vector<float>(16000), "m.bin", std::filesystem::path("vad.bin"));
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(*out, (std::vector<TranscriptionSegment>{{0, 100, 1400, "one"}, {2, 3000, 6000, "three"}}));
  EXPECT_EQ(transcribe_progress_cs.load(), 700);  // the newest segment's end
  EXPECT_TRUE(log.contains("VAD detected 2 speech regions: [(0, 150), (300, 600)]"));
  EXPECT_TRUE(log.contains("Transcription complete: 3 segments"));
}

TEST(TranscriptionWorker, FailuresInTheirOrder) {
  {  // VAD failing is only a warning; no VAD path at all is noted.
    ScriptedEngine engine;
    engine.regions = fail("VAD detection failed: Whisper returned a null pointer.");
    engine.segments = std::vector<EngineSegment>{{"x", 10, 20, {}}};
    test::LogCapture log;
    EXPECT_TRUE(run_transcription_worker(engine, {0.1f}, "m", std::filesystem::path("v")).ok());
    EXPECT_TRUE(log.contains("VAD detection failed: VAD detection failed: Whisper returned a null pointer., timestamps may be inaccurate"));
    EXPECT_TRUE(run_transcription_worker(engine, {0.1f}, "m", std::nullopt).ok());
    EXPECT_TRUE(log.contains("No VAD model, timestamps may be inaccurate"));
  }
  {  // The model is loaded before the samples are looked at.
    ScriptedEngine engine;
    engine.loaded = fail("Failed to create whisper context: Failed to create a new whisper context.");
    EXPECT_EQ(run_transcription_worker(engine, {}, "m", std::nullopt).error(),
              "Failed to create whisper context: Failed to create a new whisper context.");
  }
  {
    ScriptedEngine engine;
    EXPECT_EQ(run_transcription_worker(engine, {}, "m", std::nullopt).error(),
              "Transcription failed: Input sample buffer was empty.");
    EXPECT_FALSE(engine.ran);
  }
}

TEST(ProgressPoller, StartsAtZeroCapsAt99AndStopsWithItsOwner) {
  struct Seen {
    std::mutex m;
    std::vector<int> values;
    void add(int v) {
      std::lock_guard lock(m);
      values.push_back(v);
    }
    std::vector<int> get() {
      std::lock_guard lock(m);
      return values;
    }
  };
  EXPECT_EQ(progress_percent(50, 0), 0);
  EXPECT_EQ(progress_percent(50, 100), 50);
  EXPECT_EQ(progress_percent(500, 100), 99);
  {
    Seen seen;
    transcribe_progress_cs = 0;
    {
      TranscribeProgressPoller poller(1000, [&](int p) { seen.add(p); }, std::chrono::milliseconds(5));
      ASSERT_TRUE(test::wait_until([&] { return !seen.get().empty(); }, std::chrono::seconds(30)));
      transcribe_progress_cs = 250;
      ASSERT_TRUE(test::wait_until([&] { return seen.get().size() >= 2; }, std::chrono::seconds(30)));
      transcribe_progress_cs = 5000;  // past the end of the audio
      ASSERT_TRUE(test::wait_until([&] { return seen.get().size() >= 3; }, std::chrono::seconds(30)));
    }
    EXPECT_EQ(seen.get(), (std::vector<int>{0, 25, 99}));
  }
  {  // Destroyed before anything changed: only the first reading.
    Seen seen;
    transcribe_progress_cs = 0;
    { TranscribeProgressPoller poller(0, [&](int p) { seen.add(p); }, std::chrono::milliseconds(5)); }
    EXPECT_LE(seen.get().size(), 1u);
  }
}

}  // namespace
}  // namespace vantelor
