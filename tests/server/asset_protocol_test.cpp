// The asset protocol against the real core over its real transport.
#include "server/url_codec.h"
#include "core_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using test_support::CoreProcess;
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

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(core_.running()) << core_.log(); }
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
    http::status status;
    std::string content_range;
    std::size_t first, size;
  } cases[] = {
      {"bytes=0-", http::status::partial_content, "bytes 0-1023999/" + len, 0, 1'024'000},
      {"bytes=0-2999999", http::status::partial_content, "bytes 0-1023999/" + len, 0, 1'024'000},
      {"bytes=2500000-", http::status::partial_content, "bytes 2500000-2999999/" + len, 2'500'000, 500'000},
      {"bytes=10-19", http::status::partial_content, "bytes 10-19/" + len, 10, 10},
      {"bytes=-5", http::status::partial_content, "bytes 2999995-2999999/" + len, 2'999'995, 5},
      {"bytes=3000000-", http::status::range_not_satisfiable, "bytes */" + len, 0, 0},
      {"bytes=20-10", http::status::range_not_satisfiable, "bytes */" + len, 0, 0},
      {"bytes=junk", http::status::range_not_satisfiable, "bytes */" + len, 0, 0},
  };
  for (const auto& c : cases) {
    auto res = core_.request(http::verb::get, target, {{"Range", c.range}});
    EXPECT_EQ(res.result(), c.status) << c.range;
    EXPECT_EQ(res[http::field::content_range], c.content_range) << c.range;
    EXPECT_EQ(res[http::field::accept_ranges], "bytes") << c.range;
    EXPECT_EQ(res[http::field::access_control_expose_headers], "content-range") << c.range;
    EXPECT_EQ(res.body(), data.substr(c.first, c.size)) << c.range;
  }

  auto head = core_.request(http::verb::head, target);
  EXPECT_EQ(head.result(), http::status::ok);
  EXPECT_EQ(head[http::field::content_length], len);
  EXPECT_TRUE(head.body().empty());

  auto whole = core_.request(http::verb::get, target, {{"Origin", "http://127.0.0.1:" + std::to_string(core_.port())}});
  EXPECT_EQ(whole.result(), http::status::ok);
  EXPECT_EQ(whole[http::field::content_type], "video/mp4");
  EXPECT_EQ(whole[http::field::access_control_allow_origin], "http://127.0.0.1:" + std::to_string(core_.port()));
  EXPECT_TRUE(whole.body() == data);

  // A cache-busting query is not part of the path.
  EXPECT_EQ(core_.request(http::verb::get, target + "?t=1", {{"Range", "bytes=0-3"}}).body(), data.substr(0, 4));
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
    http::status status;
    const char* log;
  } cases[] = {
      {asset_target("/etc/passwd"), http::status::forbidden, "asset protocol not configured to allow the path: /etc/passwd"},
      {asset_target(core_.home() / "outside.txt"), http::status::forbidden, "asset protocol not configured to allow"},
      {asset_target(root / ".." / "Recordings" / "ok.txt"), http::status::forbidden, "parent-directory component"},
      {asset_target(root / "escape.txt"), http::status::forbidden, "asset protocol not configured to allow"},
      {asset_target("relative/ok.txt"), http::status::forbidden, "asset protocol not configured to allow"},
      {asset_target(root / "missing.mp4"), http::status::not_found, "File does not exist at path: "},
      {asset_target(root / "folder"), http::status::not_found, "it is a directory"},
      {asset_target(root / "pipe.mp4"), http::status::forbidden, "not a regular file"},
      {"/asset/%2Ftmp%2Fbad%zz", http::status::bad_request, "Bad percent-encoding"},
      {"/asset/%2Ftmp%00x", http::status::bad_request, "NUL byte"},
      {asset_target("/" + std::string(5000, 'a')), http::status::uri_too_long, "too long"},
  };
  for (const auto& c : cases) {
    auto res = core_.request(http::verb::get, c.target);
    EXPECT_EQ(res.result(), c.status) << c.target.substr(0, 120);
    EXPECT_TRUE(res.body().empty()) << c.target.substr(0, 120);
    EXPECT_TRUE(core_.wait_for_log(c.log, std::chrono::seconds(5))) << c.log;
  }
  // Still serving after all of that.
  EXPECT_EQ(core_.request(http::verb::get, asset_target(root / "ok.txt")).body(), "fine");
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
  EXPECT_TRUE(core_.wait_for_log("[SHELL] write:", std::chrono::seconds(5)));
  EXPECT_EQ(core_.request(http::verb::head, asset_target(file))[http::field::content_length],
            std::to_string(1024 * 1024));
}

}  // namespace
}  // namespace vantelor
