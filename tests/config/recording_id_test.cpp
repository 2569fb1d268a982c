#include "config/recording_id.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(RecordingId, ValidationTable) {
  const std::string invalid = "Invalid recording ID: contains invalid characters";
  std::string multibyte_127, multibyte_128;  // 254 and 256 bytes
  for (int i = 0; i < 127; ++i) multibyte_127 += "é";
  multibyte_128 = multibyte_127 + "é";
  struct Case {
    std::string id;
    std::optional<std::string> error;
  };
  const std::vector<Case> cases = {
      {"", "Recording ID cannot be empty"},
      {std::string(255, 'a'), std::nullopt},
      {std::string(256, 'a'), "Recording ID is too long"},
      {multibyte_127, std::nullopt},
      {multibyte_128, "Recording ID is too long"},  // a folder name the file system would refuse
      {"2026-03-05_14-07-09,_Monitor", std::nullopt},
      {"2026-03-05_14-07-09,_Area_(2)", std::nullopt},
      {"0f8fad5b-d9cb-469f-a165-70867728950e", std::nullopt},
      {"Écran_1", std::nullopt},
      {"録画1", std::nullopt},
      {"a..b", invalid},
      {"a/b", invalid},
      {"a\\b", invalid},
      {"a b", invalid},
      {"a+b", invalid},
      {"a:b", invalid},
      {"bad\xff", invalid},
      {".hidden", "Invalid recording ID: cannot start with a dot"},
      {".", "Invalid recording ID: cannot start with a dot"},
      {"..", invalid},
      // Overlong forms, surrogates and values past U+10FFFF are no characters at all.
      {"\xC0\xAE\xC0\xAE", invalid},
      {"a\xE0\x80\xAE", invalid},
      {"a\xED\xA0\x80", invalid},
      {"a\xF4\x90\x80\x80", invalid},
  };
  for (const Case& c : cases) {
    const Status checked = validate_recording_id(c.id);
    EXPECT_EQ(checked ? std::nullopt : std::optional<std::string>(checked.error()), c.error) << c.id;
  }
}

}  // namespace
}  // namespace vantelor
