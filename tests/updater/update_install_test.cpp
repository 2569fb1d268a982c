#include "updater/update_install.h"

#include "updater/update_channel.h"

#include <gtest/gtest.h>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::ScopedEnv;
using test::TempDir;
using test::TestSigner;
using test::UpdateServer;

// What the page's channel would have received.
struct Events {
  std::vector<Json> all;
  UpdateEventSink sink() {
    return [this](const Json& m) { all.push_back(m); };
  }
  std::uint64_t progress_bytes() const {
    std::uint64_t n = 0;
    for (const auto& e : all) {
      if (e["event"] == "Progress") n += e["data"]["chunkLength"].get<std::uint64_t>();
    }
    return n;
  }
  bool finished() const { return !all.empty() && all.back() == Json{{"event", "Finished"}}; }
};

class UpdateDownload : public test::PublishedUpdates {
 protected:
  void SetUp() override {
    PublishedUpdates::SetUp();
    installer.assign(300 * 1024, '\0');
    for (std::size_t i = 0; i < installer.size(); ++i) installer[i] = static_cast<char>((i * 7919) >> 3);
    server.put("setup.exe", installer);
    settings.pubkey = signer.pubkey();
    update.version = "1.0.7";
    update.url = server.url("setup.exe");
    update.signature = signer.sign(server.root() / "setup.exe", "version:1.0.7");
  }
  std::vector<fs::path> leftovers() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(tmp.path())) out.push_back(e.path());
    return out;
  }

  TempDir tmp;
  ScopedEnv tmpdir{"TMPDIR", tmp.path().string()};
  UpdaterSettings settings;
  UpdateDescription update;
  std::string installer;
};

TEST_F(UpdateDownload, StreamsWithEventsVerifiesAndTheStandInSaysWhatItWouldRun) {
  LogCapture log;
  Events events;
  auto got = download_verified_installer(update, settings, events.sink());
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(events.all.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", installer.size()}}}}));
  EXPECT_EQ(events.progress_bytes(), installer.size());
  EXPECT_TRUE(events.finished());
  EXPECT_EQ(test::read_whole(got->path), installer);

  ASSERT_TRUE(install_update(*got, update, {"--minimized", "a b"}));
  EXPECT_TRUE(log.contains("Would run: \"" + got->path.string() + "\" \"/P\" \"/R\" \"/UPDATE\" \"/ARGS\" \"--minimized\" \"a b\""));
  EXPECT_FALSE(fs::exists(got->path));

  const auto msi = installer_command("/t/u.msi", "https://h/Setup.MSI?x=1", {"-a", "-b"});
  EXPECT_EQ(msi, (std::vector<std::string>{"msiexec.exe", "/i", "/t/u.msi", "/passive", "/promptrestart",
                                           "AUTOLAUNCHAPP=True", "LAUNCHAPPARGS=-a -b"}));
}

TEST_F(UpdateDownload, WithoutALengthAndWithALegacySignature) {
  update.url = server.url("nolength/setup.exe");
  update.signature = signer.sign(server.root() / "setup.exe", "version:1.0.7", /*legacy=*/true);
  Events events;
  auto got = download_verified_installer(update, settings, events.sink());
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(events.all.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(events.progress_bytes(), installer.size());
  EXPECT_TRUE(events.finished());
}

TEST_F(UpdateDownload, NothingIsKeptFromAFailedDownload) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string error;
    bool finished;
  };
  const std::vector<Case> cases = {
      {"tampered installer",
       [&] {
         std::string changed = installer;
         changed[1000] ^= 1;
         server.put("setup.exe", changed);
       },
       "The signature verification failed", true},
      {"cut short", [&] { update.url = server.url("cut/setup.exe"); }, "", false},
      {"missing", [&] { update.url = server.url("gone.exe"); }, "Download request failed with status: 404 Not Found",
       false},
      {"signature not Base64", [&] { update.signature = "***"; }, "The signature is not valid Base64", false},
      {"plain http", [&] { update.url = "http://127.0.0.1:9/setup.exe"; }, "Protocol", false},
      // An answer that never ends stops at the limit; one announced over it is not begun.
      {"endless",
       [&] {
         update.url = server.url("endless/setup.exe");
         settings.installer_limit_bytes = 1u << 20;
       },
       "The installer is larger than 1048576 bytes", false},
      {"announced over the limit", [&] { settings.installer_limit_bytes = 1000; },
       "The installer is larger than 1000 bytes", false},
  };
  for (const auto& c : cases) {
    SetUp();
    c.arrange();
    Events events;
    const auto got = download_verified_installer(update, settings, events.sink());
    ASSERT_FALSE(got) << c.what;
    EXPECT_NE(got.error().find(c.error), std::string::npos) << c.what << ": " << got.error();
    EXPECT_EQ(events.finished(), c.finished) << c.what;
    EXPECT_TRUE(leftovers().empty()) << c.what;
  }
}

TEST(PendingUpdates, HandlesNameTheirUpdateUntilManyLaterChecks) {
  UpdateDescription d;
  d.version = "1.0.7";
  const auto first = keep_pending_update(d);
  EXPECT_EQ(pending_update(first)->version, "1.0.7");
  EXPECT_FALSE(pending_update(first + 1000));
  for (int i = 0; i < 40; ++i) keep_pending_update(d);
  EXPECT_FALSE(pending_update(first));
}

}  // namespace
}  // namespace vantelor
