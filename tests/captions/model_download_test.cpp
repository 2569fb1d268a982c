#include "base/file_digest.h"
#include "captions/model_download.h"
#include "captions/model_hub.h"
#include "app/event_hub.h"

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <mutex>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

std::string digest_of(const std::string& bytes) {
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  return sha.hex();
}

// A models folder of its own, the hub's address and CA, and the small model pinned.
// One hub serves the whole suite; each test starts it empty.
class ModelDownload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shared_hub = std::make_unique<test::ModelHub>(); }
  static void TearDownTestSuite() { shared_hub.reset(); }
  void SetUp() override {
    ASSERT_TRUE(hub.ok());
    hub.reset();
  }

  void pin_small(const std::string& bytes) {
    small_sha.emplace("VANTELOR_WHISPER_SMALL_SHA256", digest_of(bytes));
    small_size.emplace("VANTELOR_WHISPER_SMALL_SIZE", std::to_string(bytes.size()));
  }
  fs::path models() const { return data.path() / "Vantelor" / "whisper"; }

  std::vector<std::pair<std::string, Json>> events_named(const std::string& prefix) {
    std::lock_guard lock(mutex);
    std::vector<std::pair<std::string, Json>> out;
    for (auto& e : emitted) {
      if (e.first.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }

  static inline std::unique_ptr<test::ModelHub> shared_hub;
  test::ModelHub& hub = *shared_hub;
  test::TempDir data;
  ScopedEnv local{"LOCALAPPDATA", data.path().string()};
  ScopedEnv host{"VANTELOR_WHISPER_HUB_HOST", hub.host()};
  ScopedEnv account{"VANTELOR_WHISPER_HUB_ACCOUNT", "acct"};
  ScopedEnv ca{"VANTELOR_CA_FILE", hub.ca_file().string()};
  std::optional<ScopedEnv> small_sha, small_size;
  EventHub events;
  std::mutex mutex;
  std::vector<std::pair<std::string, Json>> emitted;
  bool observing = [this] {
    events.observe([this](const std::string& e, const Json& p) {
      std::lock_guard lock(mutex);
      emitted.emplace_back(e, p);
    });
    return true;
  }();
};

TEST_F(ModelDownload, StreamsIntoTheTemporaryFileThenRenames) {
  const std::string body(300'000, 'w');
  hub.serve("ggml-small.bin", body);
  pin_small(body);
  auto path = download_whisper_model(events, "Light", "editor-1");
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(*path, (models() / "ggml-small.bin").string());
  EXPECT_EQ(test::read_file(*path), body);
  EXPECT_FALSE(fs::exists(models() / "ggml-small.bin.tmp"));
  EXPECT_EQ(hub.requests(), (std::vector<std::string>{"/acct/whisper.cpp/resolve/main/ggml-small.bin"}));

  const auto progress = events_named("whisper-download-progress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().second.dump(), R"({"downloaded":300000,"total":300000,"percent":100})");
  const auto complete = events_named("whisper-download-complete");
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_EQ(complete[0].second, Json(*path));
  EXPECT_EQ(emitted.back().first, "whisper-download-complete");

  // Installed now: answered at once, no request and no event.
  const auto before = emitted.size();
  EXPECT_EQ(download_whisper_model(events, "small", "editor-1").value(), *path);
  EXPECT_EQ(hub.requests().size(), 1u);
  EXPECT_EQ(emitted.size(), before);
}

TEST_F(ModelDownload, FailuresLeaveNoFileAndSayWhy) {
  const std::string body(200'000, 'x');
  pin_small(body);
  struct Case {
    std::string mode;
    std::string served;
    std::string error_prefix;
  };
  const std::vector<Case> cases = {
      {"404", body, "Download failed with status: 404 Not Found"},
      {"cut", body, "Download error: "},
      {"", std::string(body.size(), 'y'), "Downloaded file does not match its pinned SHA-256: ggml-small.bin"},
      // Longer than the pin: refused on its announced length, or at the first byte
      // past the pin when it announces none, however long it would go on.
      {"", body + "extra", "Downloaded file is larger than its pinned size: ggml-small.bin"},
      {"nolength", body + "extra", "Downloaded file is larger than its pinned size: ggml-small.bin"},
      {"endless", body, "Downloaded file is larger than its pinned size: ggml-small.bin"},
  };
  for (const auto& c : cases) {
    hub.serve("ggml-small.bin", c.served, c.mode);
    emitted.clear();
    auto path = download_whisper_model(events, "small", "editor-1");
    ASSERT_FALSE(path.ok()) << c.mode;
    EXPECT_EQ(path.error().rfind(c.error_prefix, 0), 0u) << path.error();
    const auto errors = events_named("whisper-download-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, Json(path.error()));
    EXPECT_FALSE(fs::exists(models() / "ggml-small.bin")) << c.mode;
    EXPECT_FALSE(fs::exists(models() / "ggml-small.bin.tmp")) << c.mode;
  }
}

TEST_F(ModelDownload, NothingIsFetchedWithoutAPinnedDigest) {
  // A pin set to nothing replaces the built-in one.
  ScopedEnv medium_sha("VANTELOR_WHISPER_MEDIUM_SHA256", "");
  ScopedEnv vad_sha("VANTELOR_WHISPER_VAD_SHA256", "");
  hub.serve("ggml-medium.bin", "anything");
  auto path = download_whisper_model(events, "strong", "editor-1");
  EXPECT_EQ(path.error(), "Model download is not configured: no pinned SHA-256 for ggml-medium.bin");
  EXPECT_TRUE(hub.requests().empty());
  EXPECT_FALSE(fs::exists(models()));
  EXPECT_EQ(ensure_vad_model(caption_settings()).error(),
            "Model download is not configured: no pinned SHA-256 for ggml-silero-v5.1.2.bin");
  // The refusal reaches the tab as a failed download; a bad name sends nothing.
  EXPECT_EQ(download_whisper_model(events, " small", "").error(), "Invalid model type:  small");
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_EQ(emitted[0].first, "whisper-download-error");
  EXPECT_EQ(emitted[0].second, Json(path.error()));
}

TEST(ModelPins, TheHubsPublishedFilesAreBuiltInAndTheEnvironmentReplacesThem) {
  std::deque<ScopedEnv> unset;  // held in place: a ScopedEnv does not move
  for (const char* name : {"VANTELOR_WHISPER_SMALL_SHA256", "VANTELOR_WHISPER_SMALL_SIZE", "VANTELOR_WHISPER_MEDIUM_SHA256",
                           "VANTELOR_WHISPER_MEDIUM_SIZE", "VANTELOR_WHISPER_VAD_SHA256", "VANTELOR_WHISPER_VAD_SIZE"}) {
    unset.emplace_back(name, std::nullopt);
  }
  const CaptionSettings built = caption_settings();
  struct Case {
    const PinnedFile& pin;
    const char* sha256;
    std::uint64_t size;
  };
  for (const Case& c : {Case{built.small, "1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b", 487'601'967},
                        Case{built.medium, "6c14d5adee5f86394037b4e4e8b59f1673b6cee10e3cf0b11bbdbee79c156208", 1'533'763'059},
                        Case{built.vad, "29940d98d42b91fbd05ce489f3ecf7c72f0a42f027e4875919a28fb4c04ea2cf", 885'098}}) {
    EXPECT_EQ(c.pin.sha256, c.sha256);
    EXPECT_EQ(c.pin.size, c.size) << c.sha256;
  }
  EXPECT_EQ(whisper_model_source(WhisperModel::Small, built).file, "ggml-small.bin");
  EXPECT_EQ(whisper_model_source(WhisperModel::Medium, built).pin.size, 1'533'763'059u);
  EXPECT_EQ(vad_model_source(built).pin.sha256, "29940d98d42b91fbd05ce489f3ecf7c72f0a42f027e4875919a28fb4c04ea2cf");

  ScopedEnv sha("VANTELOR_WHISPER_SMALL_SHA256", std::string(64, 'c'));
  ScopedEnv size("VANTELOR_WHISPER_SMALL_SIZE", "12");
  ScopedEnv no_vad("VANTELOR_WHISPER_VAD_SHA256", "");
  const CaptionSettings set = caption_settings();
  EXPECT_EQ(set.small.sha256, std::string(64, 'c'));
  EXPECT_EQ(set.small.size, 12u);
  EXPECT_EQ(set.medium.sha256, built.medium.sha256);
  EXPECT_FALSE(set.vad.configured());
}

TEST_F(ModelDownload, AnEmptyBodyBecomesAnEmptyModel) {
  hub.serve("ggml-small.bin", "");
  pin_small("");
  auto path = download_whisper_model(events, "small", "");
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(fs::file_size(*path), 0u);
  EXPECT_TRUE(events_named("whisper-download-progress").empty());
  EXPECT_TRUE(model_status(WhisperModel::Small, caption_settings()).installed);
}

TEST_F(ModelDownload, WithoutALengthTheNominalSizeIsTheTotal) {
  const std::string body(1000, 'n');
  hub.serve("ggml-small.bin", body, "nolength");
  pin_small(body);
  ASSERT_TRUE(download_whisper_model(events, "small", "").ok());
  const auto progress = events_named("whisper-download-progress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().second["total"], 500000000);
  EXPECT_EQ(progress.back().second["percent"], 0);
}

TEST_F(ModelDownload, TwoRequestsForOneFileMakeOneDownload) {
  const std::string body(400'000, 's');
  hub.serve("ggml-small.bin", body, "slow");
  pin_small(body);
  auto first = std::async(std::launch::async, [&] { return download_whisper_model(events, "small", "editor-1"); });
  ASSERT_TRUE(test::wait_until([&] { return !events_named("whisper-download-progress").empty(); }, std::chrono::seconds(10)));
  auto second = std::async(std::launch::async, [&] { return download_whisper_model(events, "light", "editor-2"); });
  const auto a = first.get();
  const auto b = second.get();
  ASSERT_TRUE(a.ok()) << a.error();
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(hub.requests().size(), 1u);
  EXPECT_EQ(events_named("whisper-download-complete").size(), 1u);
}

TEST_F(ModelDownload, ClosingEveryAskingWindowCancels) {
  const std::string body(400'000, 'c');
  hub.serve("ggml-small.bin", body, "slow");
  pin_small(body);
  auto running = std::async(std::launch::async, [&] { return download_whisper_model(events, "small", "editor-7"); });
  ASSERT_TRUE(test::wait_until([&] { return !events_named("whisper-download-progress").empty(); }, std::chrono::seconds(10)));
  cancel_window_model_downloads("editor-other");  // not one of the askers
  // The download goes on: more of it arrives after that cancel.
  const std::size_t before = events_named("whisper-download-progress").size();
  ASSERT_TRUE(test::wait_until([&] { return events_named("whisper-download-progress").size() > before; },
                               std::chrono::seconds(30)));
  cancel_window_model_downloads("editor-7");
  const auto result = running.get();
  EXPECT_EQ(result.error(), "Download cancelled");
  EXPECT_FALSE(fs::exists(models() / "ggml-small.bin"));
  EXPECT_FALSE(fs::exists(models() / "ggml-small.bin.tmp"));
  EXPECT_EQ(events_named("whisper-download-error").back().second, Json("Download cancelled"));
}

TEST_F(ModelDownload, TheVoiceActivityModelComesFromItsOwnRepository) {
  const std::string body(5000, 'v');
  hub.serve("ggml-silero-v5.1.2.bin", body);
  ScopedEnv sha("VANTELOR_WHISPER_VAD_SHA256", digest_of(body));
  ScopedEnv size("VANTELOR_WHISPER_VAD_SIZE", std::to_string(body.size()));
  auto path = ensure_vad_model(caption_settings());
  ASSERT_TRUE(path.ok()) << path.error();
  EXPECT_EQ(*path, models() / "ggml-silero-v5.1.2.bin");
  EXPECT_EQ(hub.requests(), (std::vector<std::string>{"/ggml-org/whisper-vad/resolve/main/ggml-silero-v5.1.2.bin"}));
  EXPECT_TRUE(ensure_vad_model(caption_settings()).ok());
  EXPECT_EQ(hub.requests().size(), 1u);
  EXPECT_TRUE(emitted.empty());  // silent
}

TEST_F(ModelDownload, AnUntrustedCertificateIsRefused) {
  const std::string body(100, 'u');
  hub.serve("ggml-small.bin", body);
  pin_small(body);
  ScopedEnv no_ca("VANTELOR_CA_FILE", std::nullopt);
  auto path = download_whisper_model(events, "small", "");
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().rfind("Failed to start download: ", 0), 0u) << path.error();
  EXPECT_TRUE(hub.requests().empty());
}

}  // namespace
}  // namespace vantelor
