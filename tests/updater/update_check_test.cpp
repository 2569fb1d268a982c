#include "updater/update_check.h"

#include "updater/semver.h"
#include "updater/update_channel.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

using test::ScopedEnv;
using test::TestSigner;
using test::UpdateServer;

TEST(SemVerOrder, NumericPartsPreReleaseAndBuild) {
  // -1, 0 or 1, as gtest compares numbers.
  auto cmp = [](const char* a, const char* b) {
    const auto order = compare_semver(*parse_semver(a), *parse_semver(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  };
  EXPECT_EQ(cmp("1.0.6", "1.0.10"), -1);
  EXPECT_EQ(cmp("1.0.7", "1.0.6"), 1);
  EXPECT_EQ(cmp("1.0.7-beta.2", "1.0.7"), -1);
  EXPECT_EQ(cmp("1.0.7-alpha", "1.0.7-alpha.1"), -1);
  EXPECT_EQ(cmp("1.0.7-2", "1.0.7-10"), -1);
  EXPECT_EQ(cmp("v1.0.6+build.9", "1.0.6"), 0);
  for (const char* bad : {"1.0", "1.0.x", "01.0.0", "1.0.0-", "1.0.0-01", "", "1..0"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

// A running publishing side: a key, a server, and an installer signed for 1.0.7.
class UpdateCheck : public test::PublishedUpdates {
 protected:
  void SetUp() override {
    PublishedUpdates::SetUp();
    server.put("setup.exe", "installer bytes");
    std::filesystem::remove(server.root() / "latest.json.status");
    settings.endpoints = {server.url("latest.json")};
    settings.pubkey = signer.pubkey();
  }
  std::string signature_for(const std::optional<std::string>& comment) const {
    return signer.sign(server.root() / "setup.exe", comment);
  }
  Json manifest(const std::string& version, const std::string& signature, const std::string& notes = "") const {
    Json m = {{"version", version}, {"pub_date", "2026-01-02T03:04:05Z"}};
    if (!notes.empty()) m["notes"] = notes;
    m["platforms"] = {{"linux-x86_64", {{"url", server.url("setup.exe")}, {"signature", signature}}}};
    return m;
  }
  Outcome<std::optional<UpdateDescription>> check() const { return check_for_update(settings, "1.0.6"); }

  UpdaterSettings settings;
};

TEST_F(UpdateCheck, NewerSignedVersionIsDescribed) {
  Json m = manifest("1.0.7", signature_for("version:1.0.7"), "Fixes. !(1.0.7)");
  server.put("latest.json", m.dump());
  auto found = check();
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  const UpdateDescription& d = **found;
  EXPECT_EQ(d.current_version, "1.0.6");
  EXPECT_EQ(d.version, "1.0.7");
  EXPECT_EQ(d.body, "Fixes. !(1.0.7)");
  EXPECT_EQ(d.date, "2026-01-02T03:04:05Z");
  EXPECT_EQ(d.url, server.url("setup.exe"));
  EXPECT_EQ(d.raw_json, m);
  const Json page = update_description_json(d, 3);
  EXPECT_EQ(page["rid"], 3);
  EXPECT_EQ(page["rawJson"], m);

  // A manifest for one platform carries the pair at its top level.
  server.put("latest.json", Json{{"version", "1.1.0"}, {"url", server.url("setup.exe")},
                                 {"signature", signature_for("version:1.1.0")}}.dump());
  found = check();
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  EXPECT_EQ((*found)->version, "1.1.0");
  EXPECT_EQ((*found)->date, std::nullopt);
}

TEST_F(UpdateCheck, NoUpdateForNoContentAndForVersionsNotNewer) {
  const std::string signature = signature_for("version:1.0.6");
  server.put("latest.json", "");
  server.answer_status("latest.json", 204);
  auto found = check();
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE(*found);

  std::filesystem::remove(server.root() / "latest.json.status");
  // "[Force]" in the notes never turns an equal or older version into an update.
  for (const char* version : {"1.0.6", "1.0.5", "1.0.6-rc.1", "0.9.9"}) {
    server.put("latest.json", manifest(version, signature, "[Force] urgent").dump());
    found = check();
    ASSERT_TRUE(found) << version << ": " << found.error();
    EXPECT_FALSE(*found) << version;
  }
}

TEST_F(UpdateCheck, RefusalsNameWhatIsWrong) {
  const std::string good = signature_for("version:1.0.7");
  TestSigner other;
  server.put("other.bin", "installer bytes");
  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string error;
  };
  Json no_platform = manifest("1.0.7", good);
  no_platform["platforms"] = {{"windows-x86_64", no_platform["platforms"]["linux-x86_64"]}};
  Json no_url = manifest("1.0.7", good);
  no_url["platforms"]["linux-x86_64"].erase("url");
  Json no_signature = manifest("1.0.7", good);
  no_signature["platforms"]["linux-x86_64"].erase("signature");
  Json bad_date = manifest("1.0.7", good);
  bad_date["pub_date"] = "yesterday";
  const std::vector<Case> cases = {
      {"server error", "{}", 500, kFetchFailed},
      {"not found", "", 404, kFetchFailed},
      {"malformed JSON", "{\"version\": ", 200, "the updater response is not valid JSON: "},
      {"no version", R"({"notes": "x"})", 200, "the `version` field was not set on the updater response"},
      {"version not semantic", manifest("1.0", good).dump(), 200, "invalid value for `version`: 1.0"},
      {"bad date", bad_date.dump(), 200, "invalid value for `pub_date`: yesterday"},
      {"no platform key", no_platform.dump(), 200,
       "the platform `linux-x86_64` was not found in the response `platforms` object"},
      {"no url", no_url.dump(), 200, "the `url` field was not set on the updater response"},
      {"no signature", no_signature.dump(), 200, "the `signature` field was not set on the updater response"},
      {"signature not Base64", manifest("1.0.7", "not base64 at all!").dump(), 200,
       "The signature is not valid Base64"},
      {"Base64 but no signature file", manifest("1.0.7", test::base64_of("hello")).dump(), 200,
       "The signature is not a minisign signature"},
      {"signed for another version", manifest("1.0.7", signature_for("version:1.0.8")).dump(), 200,
       kSignedVersionMismatch},
      {"comment without a version", manifest("1.0.7", signature_for(std::nullopt)).dump(), 200,
       kSignedVersionMismatch},
      {"version only inside the comment", manifest("1.0.7", signature_for("version:1.0.7 (beta)")).dump(), 200,
       kSignedVersionMismatch},
      {"another key", manifest("1.0.7", other.sign(server.root() / "other.bin", "version:1.0.7")).dump(), 200,
       "The signature verification failed"},
  };
  for (const auto& c : cases) {
    server.put("latest.json", c.body);
    std::filesystem::remove(server.root() / "latest.json.status");
    if (c.status != 200) server.answer_status("latest.json", c.status);
    const auto found = check();
    ASSERT_FALSE(found) << c.what;
    EXPECT_EQ(found.error().substr(0, c.error.size()), c.error) << c.what << ": " << found.error();
  }
}

TEST_F(UpdateCheck, ATamperedTrustedCommentFailsTheSignature) {
  // The comment line is rewritten to claim 1.0.9; the global signature no longer covers it.
  std::string file = test::from_base64(signature_for("version:1.0.7"));
  const auto at = file.find("version:1.0.7");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 13, "version:1.0.9");
  server.put("latest.json", manifest("1.0.9", test::base64_of(file)).dump());
  const auto found = check();
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), "The signature verification failed");
}

TEST_F(UpdateCheck, AServerThatIsDownOrNeverAnswersFailsTheCheck) {
  settings.endpoints = {"https://127.0.0.1:9/latest.json"};
  auto found = check();
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().find("127.0.0.1"), std::string::npos) << found.error();

  settings.endpoints = {server.url("stall/latest.json")};
  const auto start = std::chrono::steady_clock::now();
  found = check_for_update(settings, "1.0.6", {std::chrono::seconds(2), std::chrono::seconds(1), std::chrono::seconds(1)});
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().find("timed out"), std::string::npos) << found.error();
  // The limit only tells a check that waits for the stalled server forever.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(UpdateCheck, AManifestThatNeverEndsIsCutOffAtItsLimit) {
  server.put("latest.json", manifest("1.0.7", signature_for("version:1.0.7")).dump());
  settings.endpoints = {server.url("endless/latest.json")};
  // The overall limit only ends a check that would read for ever.
  const auto found = check_for_update(settings, "1.0.6", {std::chrono::seconds(10), std::chrono::seconds(60), std::chrono::seconds(10)});
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error(), "The update manifest is larger than 1048576 bytes");
}

TEST(UpdaterSettingsTest, BuildDefaultsAndTheEnvironmentsOverride) {
  ScopedEnv endpoint{"VANTELOR_UPDATER_ENDPOINT", std::nullopt};
  ScopedEnv key{"VANTELOR_UPDATER_PUBKEY", std::nullopt};
  const UpdaterSettings built = updater_settings_from_env();
  ASSERT_EQ(built.endpoints.size(), 1u);
  EXPECT_EQ(built.endpoints[0], VANTELOR_UPDATER_ENDPOINT);
  EXPECT_EQ(built.pubkey.size(), 152u);
  ScopedEnv endpoint2{"VANTELOR_UPDATER_ENDPOINT", "https://127.0.0.1:1/u.json"};
  ScopedEnv key2{"VANTELOR_UPDATER_PUBKEY", "abc"};
  const UpdaterSettings set = updater_settings_from_env();
  EXPECT_EQ(set.endpoints, std::vector<std::string>{"https://127.0.0.1:1/u.json"});
  EXPECT_EQ(set.pubkey, "abc");
}

}  // namespace
}  // namespace vantelor
