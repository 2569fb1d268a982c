// The asset protocol against the real core over its real transport.
#include "base/url_codec.h"
#include "server/asset_protocol.h"
#include "support/core_process.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>

#include <fstream>
#include <thread>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test::CoreProcess;
using test::HttpReply;
namespace http = boost::beast::http;

std::string pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return s;
}

void write_file(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

std::string asset_target(const fs::path& p) { return "/asset/" + percent_encode(p.string()); }

HttpReply fetch(const CoreProcess& core, const std::string& method, const std::string& target,
                std::map<std::string, std::string> headers = {}) {
  return core.request({method, target, "", std::move(headers)});
}

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(core_.started()) << core_.log(); }
  CoreProcess core_;
};

TEST_F(AssetProtocol, RangesHeadAndWholeFiles) {
  const std::string data = pattern(3'000'000);
  const fs::path file = core_.recordings() / "Capture é 1" / "recording.mp4";
  write_file(file, data);
  const std::string target = asset_target(file);
  const std::string len = std::to_string(data.size());

  struct Case {
    const char* range;
    int status;
    std::string content_range;
    std::size_t first, size;
  } cases[] = {
      {"bytes=0-", 206, "bytes 0-1023999/" + len, 0, 1'024'000},
      {"bytes=0-2999999", 206, "bytes 0-1023999/" + len, 0, 1'024'000},
      {"bytes=2500000-", 206, "bytes 2500000-2999999/" + len, 2'500'000, 500'000},
      {"bytes=10-19", 206, "bytes 10-19/" + len, 10, 10},
      {"bytes=-5", 206, "bytes 2999995-2999999/" + len, 2'999'995, 5},
      {"bytes=3000000-", 416, "bytes */" + len, 0, 0},
      {"bytes=20-10", 416, "bytes */" + len, 0, 0},
      {"bytes=junk", 416, "bytes */" + len, 0, 0},
  };
  for (const auto& c : cases) {
    auto res = fetch(core_, "GET", target, {{"Range", c.range}});
    EXPECT_EQ(res.status, c.status) << c.range;
    EXPECT_EQ(res.headers["content-range"], c.content_range) << c.range;
    EXPECT_EQ(res.headers["accept-ranges"], "bytes") << c.range;
    EXPECT_EQ(res.headers["access-control-expose-headers"], "content-range") << c.range;
    EXPECT_EQ(res.body, data.substr(c.first, c.size)) << c.range;
  }

  auto head = fetch(core_, "HEAD", target);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.headers["content-length"], len);
  EXPECT_TRUE(head.body.empty());

  auto whole = fetch(core_, "GET", target, {{"Origin", "http://127.0.0.1:" + std::to_string(core_.port())}});
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.headers["content-type"], "video/mp4");
  EXPECT_EQ(whole.headers["access-control-allow-origin"], "http://127.0.0.1:" + std::to_string(core_.port()));
  EXPECT_TRUE(whole.body == data);

  // A cache-busting query is not part of the path.
  EXPECT_EQ(fetch(core_, "GET", target + "?t=1", {{"Range", "bytes=0-3"}}).body, data.substr(0, 4));
}

// A page on another port of 127.0.0.1 is the same site to the browser, which sends
// the cookie with its image and video loads: only the core's own pages and what the
// user opened directly are served, an existing file and a missing one alike.
TEST_F(AssetProtocol, OnlyTheCoresOwnPagesAndTypedAddressesAreServed) {
  const fs::path file = core_.recordings() / "site" / "thumbnail.jpg";
  write_file(file, "jpeg");
  const std::pair<const char*, int> cases[] = {
      {"same-origin", 200}, {"none", 200}, {"", 200}, {"same-site", 403}, {"cross-site", 403}, {"Same-Site", 403},
  };
  for (const auto& [site, status] : cases) {
    std::map<std::string, std::string> headers;
    if (*site) headers["Sec-Fetch-Site"] = site;
    EXPECT_EQ(fetch(core_, "GET", asset_target(file), headers).status, status) << site;
    const int missing = status == 200 ? 404 : 403;
    EXPECT_EQ(fetch(core_, "GET", asset_target(file.parent_path() / "missing.mp4"), headers).status, missing) << site;
    EXPECT_EQ(fetch(core_, "GET", "/", headers).status == 403, status == 403) << site;
  }
}

TEST_F(AssetProtocol, RefusalsEachWithTheirStatusAndLogLine) {
  const fs::path root = core_.recordings();
  write_file(root / "ok.txt", "fine");
  fs::create_directories(root / "folder");
  fs::create_symlink("/etc/passwd", root / "escape.txt");
  mkfifo((root / "pipe.mp4").c_str(), 0600);
  write_file(core_.home() / "outside.txt", "secret");

  struct Case {
    std::string target;
    int status;
    const char* log;
  } cases[] = {
      {asset_target("/etc/passwd"), 403, "asset protocol not configured to allow the path: /etc/passwd"},
      {asset_target(core_.home() / "outside.txt"), 403, "asset protocol not configured to allow"},
      {asset_target(root / ".." / "Recordings" / "ok.txt"), 403, "parent-directory component"},
      {asset_target(root / "escape.txt"), 403, "asset protocol not configured to allow"},
      {asset_target("relative/ok.txt"), 403, "asset protocol not configured to allow"},
      {asset_target(root / "missing.mp4"), 404, "File does not exist at path: "},
      {asset_target(root / "folder"), 404, "it is a directory"},
      {asset_target(root / "pipe.mp4"), 403, "not a regular file"},
      {"/asset/%2Ftmp%2Fbad%zz", 400, "Bad percent-encoding"},
      {"/asset/%2Ftmp%00x", 400, "NUL byte"},
      {asset_target("/" + std::string(5000, 'a')), 414, "too long"},
      // The executable's folder is a build tree here; only its resource folders are served.
      {asset_target(fs::path(VANTELOR_BINARY).parent_path() / "CMakeCache.txt"), 403,
       "asset protocol not configured to allow"},
  };
  for (const auto& c : cases) {
    const HttpReply res = fetch(core_, "GET", c.target);
    EXPECT_EQ(res.status, c.status) << c.target.substr(0, 120);
    EXPECT_TRUE(res.body.empty()) << c.target.substr(0, 120);
    EXPECT_TRUE(core_.wait_for_log(c.log, std::chrono::seconds(30))) << c.log;
  }
  // Still serving after all of that.
  EXPECT_EQ(fetch(core_, "GET", asset_target(root / "ok.txt")).body, "fine");
}

// A folder checked to lie in scope and swapped for a link before the open: the
// open starts again from the root and refuses the link, wherever it sits.
TEST(AssetScopeOpen, ALinkSwappedInAfterTheCheckIsRefused) {
  const fs::path root = test::make_temp_dir("scope-open");
  write_file(root / "capture" / "recording.mp4", "ours");
  write_file(root / "elsewhere" / "recording.mp4", "theirs");
  const AssetScope scope({root});
  const fs::path checked = fs::canonical(root) / "capture" / "recording.mp4";
  ASSERT_TRUE(scope.allows(checked));
  int fd = scope.open(checked);
  ASSERT_GE(fd, 0);
  ::close(fd);

  fs::rename(root / "capture", root / "moved");
  fs::create_directory_symlink(root / "elsewhere", root / "capture");
  errno = 0;
  fd = scope.open(checked);
  EXPECT_LT(fd, 0);
  EXPECT_EQ(errno, ELOOP);
  if (fd >= 0) ::close(fd);
  // Nothing outside the roots opens, granted or not.
  EXPECT_LT(scope.open("/etc/passwd"), 0);
  fs::remove_all(root);
}

TEST_F(AssetProtocol, AFolderThatVanishesWhileThePathIsResolvedIsNotFound) {
  // A deep path, so resolving it takes a while, under a folder that comes and goes.
  const fs::path folder = core_.recordings() / "vanishing";
  const fs::path file = folder / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "h" / "recording.mp4";
  write_file(file, "frames");
  const fs::path away = core_.recordings() / "vanishing-away";
  std::atomic<bool> stop{false};
  std::thread flipping([&] {
    while (!stop) {
      ::rename(folder.c_str(), away.c_str());
      ::rename(away.c_str(), folder.c_str());
    }
  });
  std::map<int, int> statuses;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 3000 && std::chrono::steady_clock::now() < end; ++i) ++statuses[fetch(core_, "GET", asset_target(file)).status];
  stop = true;
  flipping.join();
  std::string seen;
  for (const auto& [status, count] : statuses) seen += std::to_string(status) + " x" + std::to_string(count) + " ";
  for (const auto& [status, count] : statuses) EXPECT_TRUE(status == 200 || status == 404) << seen;
  EXPECT_GT(statuses[404], 0) << seen;  // the race was really run
}

TEST_F(AssetProtocol, AFileCutShortMidStreamEndsTheConnectionNotTheServer) {
  const fs::path file = core_.recordings() / "big.mp4";
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary);
    out.seekp(256 * 1024 * 1024 - 1);
    out.put('\0');
  }
  namespace net = boost::asio;
  net::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.expires_after(std::chrono::seconds(30));
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(core_.port())));
  http::request<http::empty_body> req{http::verb::get, asset_target(file), 11};
  req.set(http::field::host, "127.0.0.1:" + std::to_string(core_.port()));
  req.set("X-Vantelor-Token", core_.token());
  http::write(stream, req);
  boost::beast::flat_buffer buffer;
  http::response_parser<http::buffer_body> parser;
  parser.body_limit(1ull << 30);
  http::read_header(stream, buffer, parser);
  EXPECT_EQ(parser.get()[http::field::content_length], std::to_string(256 * 1024 * 1024));
  fs::resize_file(file, 1024 * 1024);

  // Read on: the body ends early with an error, well before the deadline.
  std::vector<char> chunk(1 << 16);
  std::size_t received = 0;
  boost::beast::error_code ec;
  while (!ec && !parser.is_done()) {
    parser.get().body().data = chunk.data();
    parser.get().body().size = chunk.size();
    http::read(stream, buffer, parser, ec);
    if (ec == http::error::need_buffer) ec = {};
    received += chunk.size() - parser.get().body().size;
  }
  EXPECT_TRUE(ec) << "the body should have ended early";
  EXPECT_NE(ec, boost::beast::error::timeout);
  EXPECT_LT(received, 256u * 1024 * 1024);
  EXPECT_TRUE(core_.wait_for_log("[SHELL] write:", std::chrono::seconds(30)));
  EXPECT_EQ(fetch(core_, "HEAD", asset_target(file)).headers["content-length"], std::to_string(1024 * 1024));
}

}  // namespace
}  // namespace vantelor
