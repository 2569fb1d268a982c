#include "ffmpeg/ffmpeg_download.h"

#include "app/event_hub.h"
#include "support/test_support.h"
#include "base/file_digest.h"

#include <archive.h>
#include <archive_entry.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantelor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::TempDir;

// What the loopback server answers to every request.
struct Reply {
  int status = 200;
  std::string body;
  bool announce_length = true;
  std::optional<std::size_t> cut_after{};  // close after this many body bytes
  bool stall = false;                    // send the headers, then nothing
};

class LoopbackServer {
 public:
  explicit LoopbackServer(Reply reply) : reply_(std::move(reply)) {
    listener_ = test::kSigpipeIgnored ? ::socket(AF_INET, SOCK_STREAM, 0) : -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ffmpeg-build.zip"; }
  int requests() const { return requests_; }

 private:
  void serve() {
    while (!stop_) {
      const int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      ++requests_;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string head = "HTTP/1.1 " + std::to_string(reply_.status) + " X\r\nConnection: close\r\n";
      if (reply_.announce_length) head += "Content-Length: " + std::to_string(reply_.body.size()) + "\r\n";
      head += "\r\n";
      ::send(c, head.data(), head.size(), MSG_NOSIGNAL);
      if (reply_.stall) {
        for (int i = 0; i < 100 && !stop_; ++i) std::this_thread::sleep_for(50ms);
      } else {
        const std::size_t n = std::min(reply_.body.size(), reply_.cut_after.value_or(reply_.body.size()));
        ::send(c, reply_.body.data(), n, MSG_NOSIGNAL);
      }
      ::close(c);
    }
  }

  Reply reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

struct Entry {
  std::string name;
  std::string content;
};

std::string build_zip(const std::vector<Entry>& entries) {
  std::string out;
  struct archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open(
      a, &out, nullptr,
      [](struct archive*, void* user, const void* data, size_t n) -> la_ssize_t {
        static_cast<std::string*>(user)->append(static_cast<const char*>(data), n);
        return static_cast<la_ssize_t>(n);
      },
      nullptr);
  for (const Entry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(a, entry);
    archive_write_data(a, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

std::string sha256_of(const std::string& bytes) {
  Sha256 sha;
  sha.update(bytes.data(), bytes.size());
  return sha.hex();
}

const std::string kNewProgram = "#!/bin/sh\necho 'ffmpeg version downloaded-7.1'\n";

// No working FFmpeg anywhere but what the install puts in place: PATH holds one
// that fails, and the data folder starts empty.
struct InstallFixture : ::testing::Test {
  TempDir dir;
  test::ScopedEnv data{"LOCALAPPDATA", (dir / "data").string()};
  test::ScopedEnv path{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"};
  EventHub events;
  std::vector<std::pair<std::string, Json>> emitted;
  fs::path bin = dir / "data/Vantelor/bin";

  void SetUp() override {
    test::write_script(dir / "bin/ffmpeg", "exit 1");
    events.observe([this](const std::string& e, const Json& payload) { emitted.emplace_back(e, payload); });
  }
  FfmpegDownloadSettings settings(const LoopbackServer& server, const std::string& sha) {
    FfmpegDownloadSettings s;
    s.url = server.url();
    s.sha256 = sha;
    s.stall_timeout = 1s;
    s.probe_limit = 5s;
    return s;
  }
  // Nothing half-done stays: no archive, no temporary folder, no partial program.
  void expect_no_leftovers() {
    EXPECT_FALSE(fs::exists(bin / "temp"));
    if (!fs::exists(bin)) return;
    for (const auto& e : fs::directory_iterator(bin)) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "ffmpeg" || name == "ffmpeg.sha256") << name;
    }
  }
};

TEST_F(InstallFixture, InstallsAVerifiedProgramAndReportsProgress) {
  const std::string zip = build_zip({{"ffmpeg-build/README.txt", "readme"}, {"ffmpeg-build/bin/ffmpeg", kNewProgram}});
  LoopbackServer server({200, zip});
  const auto installed = install_ffmpeg(events.emitter(), settings(server, sha256_of(zip)));
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, (bin / "ffmpeg").string());
  EXPECT_EQ(test::read_file(bin / "ffmpeg"), kNewProgram);
  expect_no_leftovers();

  ASSERT_GE(emitted.size(), 2u);
  EXPECT_EQ(emitted.back().first, "ffmpeg-download-complete");
  EXPECT_EQ(emitted.back().second, Json(*installed));
  const Json& last_progress = emitted[emitted.size() - 2].second;
  EXPECT_EQ(last_progress.dump(), Json({{"downloaded", zip.size()}, {"total", zip.size()}, {"percent", 100}}).dump());

  // The lookup now takes the downloaded copy ahead of PATH's broken one.
  const auto status = ensure_ffmpeg_available(events.emitter(), settings(server, sha256_of(zip)));
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->installed);
  EXPECT_EQ(status->version, "ffmpeg version downloaded-7.1");
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(InstallFixture, WorkingFfmpegMeansNoDownload) {
  test::write_script(dir / "bin/ffmpeg", "echo 'ffmpeg version on-path'");
  LoopbackServer server({200, "unused"});
  EXPECT_EQ(*install_ffmpeg(events.emitter(), settings(server, "00")), "ffmpeg");
  const auto status = ensure_ffmpeg_available(events.emitter(), settings(server, "00"));
  EXPECT_TRUE(status->installed);
  EXPECT_EQ(server.requests(), 0);
}

struct BadDownload {
  const char* name;
  std::function<Reply(const std::string& zip)> reply;
  std::function<void(FfmpegDownloadSettings&, const std::string& zip)> tweak;
  std::string error_start;
};

class BadDownloads : public InstallFixture, public ::testing::WithParamInterface<BadDownload> {};

TEST_P(BadDownloads, FailClearlyAndKeepTheOldProgram) {
  const BadDownload& c = GetParam();
  // An earlier install that still works stays exactly as it was.
  fs::create_directories(bin);
  test::write_script(bin / "ffmpeg", "exit 3");
  const std::string old_program = test::read_file(bin / "ffmpeg");

  const std::string zip = build_zip({{"ffmpeg-build/bin/ffmpeg", kNewProgram}});
  LoopbackServer server(c.reply(zip));
  FfmpegDownloadSettings s = settings(server, sha256_of(zip));
  if (c.tweak) c.tweak(s, zip);
  const auto installed = install_ffmpeg(events.emitter(), s);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error().rfind(c.error_start, 0), 0u) << installed.error();
  EXPECT_EQ(test::read_file(bin / "ffmpeg"), old_program);
  expect_no_leftovers();
  for (const auto& [event, payload] : emitted) EXPECT_NE(event, "ffmpeg-download-complete");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDownloads,
    ::testing::Values(
        BadDownload{"WrongDigest", [](const std::string& zip) { return Reply{200, zip}; },
                    [](FfmpegDownloadSettings& s, const std::string&) { s.sha256 = std::string(64, 'a'); },
                    "The downloaded FFmpeg archive does not match the expected build"},
        BadDownload{"NotFound", [](const std::string&) { return Reply{404, "<html>gone</html>"}; }, nullptr,
                    "Failed to download FFmpeg: HTTP status 404"},
        BadDownload{"CutOff",
                    [](const std::string& zip) {
                      Reply r{200, zip};
                      r.cut_after = zip.size() / 2;
                      return r;
                    },
                    nullptr, "Download error: "},
        BadDownload{"Stalls",
                    [](const std::string& zip) {
                      Reply r{200, zip};
                      r.stall = true;
                      return r;
                    },
                    nullptr, "Download error: "},
        BadDownload{"Oversized", [](const std::string& zip) { return Reply{200, zip}; },
                    [](FfmpegDownloadSettings& s, const std::string& zip) { s.max_bytes = zip.size() - 1; },
                    "Download error: the archive is larger than the limit of "},
        BadDownload{"OversizedWithoutLength",
                    [](const std::string& zip) {
                      Reply r{200, zip};
                      r.announce_length = false;
                      return r;
                    },
                    [](FfmpegDownloadSettings& s, const std::string& zip) { s.max_bytes = zip.size() - 1; },
                    "Download error: the archive is larger than the limit of "},
        BadDownload{"ProgramAtTopLevelOnly",
                    [](const std::string&) { return Reply{200, build_zip({{"ffmpeg", kNewProgram}})}; },
                    [](FfmpegDownloadSettings& s, const std::string&) {
                      s.sha256 = sha256_of(build_zip({{"ffmpeg", kNewProgram}}));
                    },
                    "ffmpeg not found in the downloaded archive"},
        BadDownload{"ProgramDoesNotRun",
                    [](const std::string&) { return Reply{200, build_zip({{"x/bin/ffmpeg", "#!/bin/sh\nexit 1\n"}})}; },
                    [](FfmpegDownloadSettings& s, const std::string&) {
                      s.sha256 = sha256_of(build_zip({{"x/bin/ffmpeg", "#!/bin/sh\nexit 1\n"}}));
                    },
                    "The downloaded FFmpeg does not run: FFmpeg returned error: ExitStatus(ExitStatus(1))"},
        BadDownload{"NoServer", [](const std::string& zip) { return Reply{200, zip}; },
                    [](FfmpegDownloadSettings& s, const std::string&) { s.url = "http://127.0.0.1:1/ffmpeg.zip"; },
                    "Failed to download FFmpeg: "},
        BadDownload{"NotConfigured", [](const std::string& zip) { return Reply{200, zip}; },
                    [](FfmpegDownloadSettings& s, const std::string&) { s.sha256.clear(); },
                    "FFmpeg download is not configured for this platform"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallFixture, UnannouncedLengthReportsZeroTotal) {
  const std::string zip = build_zip({{"b/bin/ffmpeg", kNewProgram}});
  Reply r{200, zip};
  r.announce_length = false;
  LoopbackServer server(r);
  test::LogCapture logs;
  ASSERT_TRUE(install_ffmpeg(events.emitter(), settings(server, sha256_of(zip))));
  EXPECT_TRUE(logs.contains("FFmpeg download size: 0 bytes"));
  for (const auto& [event, payload] : emitted) {
    if (event != "ffmpeg-download-progress") continue;
    EXPECT_EQ(payload["total"], 0);
    EXPECT_EQ(payload["percent"], 0);
  }
}

TEST(DownloadProgress, Percent) {
  EXPECT_EQ(download_progress_payload(1, 3).dump(), R"({"downloaded":1,"total":3,"percent":33})");
  EXPECT_EQ(download_progress_payload(5, 3)["percent"], 166);
  EXPECT_EQ(download_progress_payload(7, 0)["percent"], 0);
}

}  // namespace
}  // namespace vantelor
