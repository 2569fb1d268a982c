#include "audio/audio_levels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantelor {
namespace {

std::vector<float> filled(std::size_t n, float v) { return std::vector<float>(n, v); }

TEST(AudioLevels, MeterBandsAndOverallLevel) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    float band0, band15, rms;
  };
  std::vector<float> half_on(32, 0.0f);
  std::fill(half_on.begin(), half_on.begin() + 16, 0.2f);
  std::vector<float> tail(35, 0.0f);
  tail[32] = tail[33] = tail[34] = 1.0f;
  const Case cases[] = {
      {"15 samples", filled(15, 0.5f), 0.0f, 0.0f, 0.0f},
      {"all 0.5", filled(16, 0.5f), 1.0f, 1.0f, 1.0f},
      {"all 0.1", filled(16, 0.1f), 0.3f, 0.3f, 0.3f},
      {"first half 0.2", half_on, 0.6f, 0.0f, 0.4243f},
      {"remainder counts only overall", tail, 0.0f, 0.0f, 0.8783f},
  };
  for (const auto& c : cases) {
    const auto l = compute_audio_levels(c.samples);
    EXPECT_NEAR(l.levels[0], c.band0, 1e-4) << c.what;
    EXPECT_NEAR(l.levels[15], c.band15, 1e-4) << c.what;
    EXPECT_NEAR(l.rms, c.rms, 1e-4) << c.what;
  }
  auto with_nan = filled(32, 0.0f);
  with_nan[0] = std::nanf("");
  EXPECT_EQ(compute_audio_levels(with_nan).levels[0], 1.0f);
  EXPECT_EQ(compute_audio_levels(with_nan).rms, 1.0f);
}

TEST(AudioLevels, PreviewKeepsNanAndAveragesUnscaledBands) {
  const auto half = compute_preview_levels(filled(100, 0.5f));  // bands of 6, 4 samples left over
  EXPECT_EQ(half.levels[3], 1.0f);
  EXPECT_FLOAT_EQ(half.rms, 0.5f);
  auto with_nan = filled(32, 0.1f);
  with_nan[2] = std::nanf("");
  const auto l = compute_preview_levels(with_nan);
  EXPECT_TRUE(std::isnan(l.levels[1]));
  EXPECT_NEAR(l.levels[0], 0.3f, 1e-6);
  const auto json = to_json(AudioLevelEvent{"system", l});
  EXPECT_TRUE(json["levels"][1].is_null());
}

TEST(AudioLevels, EventJsonUsesShortestFloatTexts) {
  const auto l = compute_audio_levels(filled(16, 0.1f));
  const std::string text = to_json(AudioLevelEvent{"mic", l}).dump();
  EXPECT_EQ(text.substr(0, 32), "{\"source\":\"mic\",\"levels\":[0.3,0.");
  EXPECT_EQ(to_json(AudioLevelEvent{"system", compute_audio_levels(filled(16, 0.5f))}).dump(),
            "{\"source\":\"system\",\"levels\":[1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0,1.0],"
            "\"rms\":1.0}");
}

}  // namespace
}  // namespace vantelor
