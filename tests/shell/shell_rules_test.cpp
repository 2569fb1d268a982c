// Pure rules of the window shell: labels, address encoding, the terms record, the
// tray's language table and the grants.
#include "shell/app_windows.h"
#include "shell/capabilities.h"
#include "shell/terms_record.h"
#include "shell/tray.h"
#include "shell/window_events.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

TEST(EditorLabel, ReplacesEachNonAlphanumericCharacterOnce) {
  EXPECT_EQ(editor_window_label("2024-05-01 10:00:00 (1)"), "editor-2024-05-01-10-00-00--1-");
  EXPECT_EQ(editor_window_label("café"), "editor-café");
  EXPECT_EQ(editor_window_label("a/b\\c"), "editor-a-b-c");
  EXPECT_EQ(editor_window_label(""), "editor-");
}

TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(percent_encode("C:\\Users\\A B\\Videos\\clip.mp4"), "C%3A%5CUsers%5CA%20B%5CVideos%5Cclip.mp4");
  EXPECT_EQ(percent_encode("é"), "%C3%A9");
  EXPECT_EQ(percent_encode("x&library=true"), "x%26library%3Dtrue");
  EXPECT_EQ(percent_encode("Az09-._~"), "Az09-._~");
}

TEST(UtcTimestamp, CivilDatesWithoutTimeZones) {
  const std::pair<std::int64_t, const char*> cases[] = {{-5, "1970-01-01T00:00:00Z"},
                                                        {86399, "1970-01-01T23:59:59Z"},
                                                        {951782400, "2000-02-29T00:00:00Z"},
                                                        {1700000000, "2023-11-14T22:13:20Z"},
                                                        {4107542400, "2100-03-01T00:00:00Z"}};
  for (auto& [s, text] : cases) EXPECT_EQ(format_utc_timestamp(s), text) << s;
}

TEST(TermsRecord, StrictReading) {
  const std::string ok = R"({"version":"v1","agreed_at":"x","app_version":"y","platform":"z"})";
  const std::pair<std::string, bool> cases[] = {
      {ok, true},
      {" \n" + ok + "\r\n\t ", true},
      {R"({"version":"v1","agreed_at":"","app_version":"","platform":"","note":1})", true},
      {R"({"version":"v2","agreed_at":"x","app_version":"y","platform":"z"})", false},
      {R"({"version":"V1","agreed_at":"x","app_version":"y","platform":"z"})", false},
      {R"({"version":" v1","agreed_at":"x","app_version":"y","platform":"z"})", false},
      {R"({"version":"v1","agreed_at":"x","app_version":"y"})", false},
      {R"({"version":"v1","agreed_at":"x","app_version":106,"platform":"z"})", false},
      {R"({"version":"v1","version":"v1","agreed_at":"x","app_version":"y","platform":"z"})", false},
      {ok + "x", false},
      {"\xEF\xBB\xBF" + ok, false},
      {R"({"version":"v1","agreed_at":"x","app_version":"y","platform":"\xff"})", false},
      {"", false},
      {"[]", false},
  };
  for (auto& [text, agreed] : cases) EXPECT_EQ(terms_text_agreed(text), agreed) << text;
}

TEST(TermsRecord, WritesSixLinesWithoutFinalNewline) {
  const std::string text = terms_record_text({"v1", "2024-01-01T00:00:00Z", "1.0.6", "linux"});
  EXPECT_EQ(text,
            "{\n  \"version\": \"v1\",\n  \"agreed_at\": \"2024-01-01T00:00:00Z\",\n  \"app_version\": \"1.0.6\",\n"
            "  \"platform\": \"linux\"\n}");
  EXPECT_TRUE(terms_text_agreed(text));
  EXPECT_EQ(tos_agree_body("linux", "ab:cd"), R"({"device_os":"linux","device_id":"ab:cd"})");
}

TEST(TrayLabels, MatchesWholeCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-TW", "開啟 Vantelor"}, {"zh", "打开 Vantelor"},    {"zh-CN", "Open Vantelor"}, {"pt-BR", "Open Vantelor"},
      {"EN", "Open Vantelor"},   {"en", "Open Vantelor"},     {"ko", "Vantelor 열기"},    {"tr", "Vantelor'ı Aç"},
      {"th", "เปิด Vantelor"},    {"", "Open Vantelor"}};
  for (auto& [code, open] : cases) EXPECT_STREQ(tray_labels(code).open, open) << code;
  EXPECT_STREQ(tray_labels("de").quit, "Vantelor beenden");
  const auto menu = tray_menu(tray_labels("fr"));
  ASSERT_EQ(menu.size(), 5u);
  EXPECT_EQ(menu[1].label, "Vidéos");
  EXPECT_TRUE(menu[3].separator);
  EXPECT_EQ(menu[4].id, "quit");
}

TEST(Grants, EveryWindowHoldsTheWholeSetAndNothingMore) {
  EXPECT_EQ(granted_operations().size(), 116u);
  EXPECT_TRUE(operation_allowed("plugin:window|set_title", "window-picker-0"));
  EXPECT_TRUE(operation_allowed("plugin:window|show", "main"));
  EXPECT_TRUE(operation_allowed("plugin:dialog|open", "editor-x"));
  EXPECT_FALSE(operation_allowed("plugin:os|locale", "main"));
  EXPECT_FALSE(operation_allowed("plugin:window|set_fullscreen", "main"));
  EXPECT_TRUE(label_matches("window-picker-*", "window-picker-"));
  EXPECT_FALSE(label_matches("window-picker-*", "monitor-picker-0"));
}

TEST(Grants, OpenerScope) {
  for (const char* ok : {"https://example.org/x", "http://a", "mailto:me@example.org", "tel:+1"}) {
    EXPECT_TRUE(opener_url_allowed(ok)) << ok;
  }
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://x", "ftp://x", ""}) {
    EXPECT_FALSE(opener_url_allowed(bad)) << bad;
  }
}

TEST(SecondLaunch, ArgumentsInDebugForm) {
  EXPECT_EQ(debug_list({"/usr/bin/vantelor", "a \"b\"", "c\\d"}), R"(["/usr/bin/vantelor", "a \"b\"", "c\\d"])");
}

}  // namespace
}  // namespace vantelor
