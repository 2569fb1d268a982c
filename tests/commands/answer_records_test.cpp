// Answers written through their field tables keep the JSON the pages have always
// read: the same keys, in the same order, of the same kinds.
#include "commands/answer_records.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(AnswerRecords, WriteTheKeysInTheirOrderWithNullForAnAbsentPath) {
  const std::pair<Json, const char*> cases[] = {
      {to_json_value(AudioDevice{"audio=Mic", "Mic", true, "input"}),
       R"({"id":"audio=Mic","name":"Mic","is_default":true,"device_type":"input"})"},
      {to_json_value(SystemFont{"Noto Sans", "'Noto Sans', sans-serif"}),
       R"({"name":"Noto Sans","family":"'Noto Sans', sans-serif"})"},
      {to_json_value(WhisperModelStatus{"small", false, 487, std::nullopt}),
       R"({"model":"small","installed":false,"size_bytes":487,"path":null})"},
      {to_json_value(ImportedWallpaper{"backgrounds/custom-0123456789ab.png", 2560, 1536, true}),
       R"({"relative_path":"backgrounds/custom-0123456789ab.png","width":2560,"height":1536,"downsampled":true})"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written.dump(), expected);
}

}  // namespace
}  // namespace vantelor
