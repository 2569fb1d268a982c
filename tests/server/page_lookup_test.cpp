#include "server/asset_table.h"
#include "server/byte_range.h"
#include "server/content_type.h"
#include "server/page_routes.h"
#include "base/url_codec.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <deque>
#include <tuple>
#include <vector>

namespace vantelor {
namespace {

// A small table built the way tools/embed_assets builds the real one.
class TestTable {
 public:
  void add(std::string path, std::string data) {
    std::string packed(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
    std::size_t size = packed.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                          reinterpret_cast<const uint8_t*>(data.data()), &size, reinterpret_cast<uint8_t*>(packed.data()));
    packed.resize(size);
    storage_.push_back(std::move(path));
    storage_.push_back(std::move(packed));
    entries_.push_back({storage_[storage_.size() - 2], storage_.back(), data.size()});
  }
  void add_corrupt(std::string path) {
    storage_.push_back(std::move(path));
    storage_.push_back("not brotli at all");
    entries_.push_back({storage_[storage_.size() - 2], storage_.back(), 100});
  }
  AssetTable table() {
    std::sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return AssetTable(entries_);
  }

 private:
  std::deque<std::string> storage_;  // stable addresses for the views
  std::vector<EmbeddedAsset> entries_;
};

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
const std::string kPage = "<!doctype html><title>vantelor</title>";

TestTable make_table() {
  TestTable t;
  t.add("/index.html", kPage);
  t.add("/docs.html", "<p>docs</p>");
  t.add("/guide/index.html", "<p>guide</p>");
  t.add("/assets/index-B92Lk_sN.js", "export {}");
  t.add("/assets/index-DpAV-wNF.css", "body{}");
  t.add("/vantelor.svg", "<svg/>");
  t.add("/assets/logo-BOpFmbj-.png", kPng);
  t.add_corrupt("/broken.js");
  return t;
}

TEST(PageLookup, FallsBackInOrderAndAnswersThePageForUnknownPaths) {
  TestTable t = make_table();
  const AssetTable table = t.table();
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html", "/index.html"},
      {"/docs", "/docs.html"},
      {"/docs/", "/docs.html"},
      {"/guide", "/guide/index.html"},
      {"/assets/index-B92Lk_sN.js", "/assets/index-B92Lk_sN.js"},
      {"/settings", "/index.html"},
      {"/assets/index-missing.js", "/index.html"},
      {"/INDEX.HTML", "/index.html"},  // exact match only: case counts
  };
  for (const auto& c : cases) {
    const EmbeddedAsset* a = lookup_page(table, c.path);
    ASSERT_NE(a, nullptr) << c.path;
    EXPECT_EQ(a->path, c.key) << c.path;
  }
  EXPECT_EQ(lookup_page(AssetTable(), "/"), nullptr);
}

TEST(ContentType, SignatureFirstThenExtension) {
  struct Case {
    const char* name;
    std::string head;
    const char* type;
  } cases[] = {
      {"/a.bin", kPng, "image/png"},
      {"/photo", "\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"/x.txt", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
      {"/clip.dat", std::string("\0\0\0\x18" "ftypisom", 12), "video/mp4"},
      {"/song", "ID3\x04", "audio/mpeg"},
      {"/song2", "\xFF\xFB\x90\x00", "audio/mpeg"},
      {"/aac", "\xFF\xF1\x50\x80", "application/octet-stream"},  // ADTS is not MP3
      {"/icon.svg", kPng, "image/svg+xml"},                      // SVG always by its extension
      {"/assets/index-B92Lk_sN.js", "export", "text/javascript"},
      {"/m.mjs", "", "text/javascript"},
      {"/s.css", "body", "text/css"},
      {"/s.styl", "", "text/css"},
      {"/index.html", "<!doctype", "text/html"},
      {"/d.json", "{}", "application/json"},
      {"/d.jsonld", "{}", "application/ld+json"},
      {"/favicon.ico", "", "image/vnd.microsoft.icon"},
      {"/notes.txt", "hello", "text/plain"},
      {"/f.woff2", "wOF2", "font/woff2"},
      {"/f.woff", "wOFF", "font/woff"},
      {"/f.ttf", "", "font/ttf"},
      {"/f.otf", "", "font/otf"},
      {"/m.wasm", std::string("\0asm", 4), "application/wasm"},
      {"/site.webmanifest", "{}", "application/manifest+json"},
      {"/a.gif", "GIF89a", "image/gif"},
      {"/a.avif", "", "image/avif"},
      {"/audio.wav", "RIFF", "audio/wav"},
      {"/UPPER.JS", "", "text/javascript"},
      {"/unknown.xyz", "plain", "application/octet-stream"},
      {"/no-extension", "plain", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.name, c.head), c.type) << c.name;
}

TEST(ByteRangeParse, ClampsCapsAndRefuses) {
  constexpr std::uint64_t kLen = 50'000'000;
  struct Case {
    const char* header;
    std::uint64_t length;
    bool ok;
    std::uint64_t first, last;
  } cases[] = {
      {"bytes=0-", kLen, true, 0, 1'023'999},
      {"bytes=0-49999999", kLen, true, 0, 1'023'999},
      {"bytes=100-199", kLen, true, 100, 199},
      {"bytes=49999990-", kLen, true, 49'999'990, 49'999'999},
      {"bytes=49999990-60000000", kLen, true, 49'999'990, 49'999'999},
      {"bytes=0-99999999999999999999", 10, true, 0, 9},  // an end past 64 bits is still past the end
      {"bytes=-99999999999999999999", 10, true, 0, 9},
      {"bytes=-10", kLen, true, 49'999'990, 49'999'999},
      {"bytes=-100", 50, true, 0, 49},
      {"bytes=5-5", 10, true, 5, 5},
      {"BYTES = 1-2", 10, true, 1, 2},
      {"bytes=0-1,5-6", 10, true, 0, 1},  // several: the first is answered
      {"bytes=10-", 10, false, 0, 0},     // starts at the end
      {"bytes=50000000-", kLen, false, 0, 0},
      {"bytes=5-4", 10, false, 0, 0},  // ends before it starts
      {"bytes=0-", 0, false, 0, 0},    // empty file
      {"bytes=-0", 10, false, 0, 0},
      {"bytes=abc", 10, false, 0, 0},
      {"bytes=1-x", 10, false, 0, 0},
      {"items=0-1", 10, false, 0, 0},
      {"bytes=99999999999999999999-", 10, false, 0, 0},
      {"", 10, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto r = parse_byte_range(c.header, c.length);
    ASSERT_EQ(r.has_value(), c.ok) << c.header;
    if (r) {
      EXPECT_EQ(r->first, c.first) << c.header;
      EXPECT_EQ(r->last, c.last) << c.header;
    }
  }
}

TEST(UrlCodec, DecodesStrictlyAndRoundTrips) {
  EXPECT_EQ(percent_decode("%2Fhome%2Fa%20b%C3%A9"), "/home/a b\xC3\xA9");
  EXPECT_EQ(percent_decode("a+b"), "a+b");
  for (const char* bad : {"%", "%4", "%zz", "abc%g0"}) EXPECT_FALSE(percent_decode(bad)) << bad;
  const std::string raw = "/home/me/Vidéos/a b+c&d?.mp4";
  EXPECT_EQ(percent_decode(percent_encode(raw)), raw);
  EXPECT_EQ(sanitize_utf8("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(origin_of("https://key@errors.example.com:8443/api/1?x"), "https://errors.example.com:8443");
  EXPECT_EQ(origin_of("file:///etc/passwd"), "");
}

HttpRequest get(std::string target) {
  HttpRequest req{http::verb::get, target, 11};
  req.set(http::field::host, "127.0.0.1:47615");
  return req;
}

TEST(PageRoutes, AnswersPagesWithPolicyRangesAndErrors) {
  TestTable t = make_table();
  auto routes = make_page_routes(t.table(), std::make_shared<AssetScope>(std::vector<std::filesystem::path>{}),
                                 {"https://updates.example.com"});

  auto res = std::get<StringResponse>(routes->serve_page(get("/settings?libraryFromMain=1")));
  EXPECT_EQ(res.result(), http::status::ok);
  EXPECT_EQ(res.body(), kPage);  // delivered byte for byte
  EXPECT_EQ(res[http::field::content_type], "text/html");
  const std::string csp(res["Content-Security-Policy"]);
  EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
  EXPECT_NE(csp.find("connect-src 'self' ws://127.0.0.1:47615"), std::string::npos);
  EXPECT_NE(csp.find("https://updates.example.com"), std::string::npos);
  EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);

  res = std::get<StringResponse>(routes->serve_page(get("/assets/logo-BOpFmbj-.png")));
  EXPECT_EQ(res[http::field::content_type], "image/png");

  HttpRequest ranged = get("/index.html");
  ranged.set(http::field::range, "bytes=2-5");
  res = std::get<StringResponse>(routes->serve_page(ranged));
  EXPECT_EQ(res.result(), http::status::partial_content);
  EXPECT_EQ(res.body(), kPage.substr(2, 4));

  HttpRequest head = get("/index.html");
  head.method(http::verb::head);
  res = std::get<StringResponse>(routes->serve_page(head));
  EXPECT_EQ(res.body(), "");
  EXPECT_EQ(res[http::field::content_length], std::to_string(kPage.size()));

  EXPECT_EQ(std::get<StringResponse>(routes->serve_page(get("/broken.js"))).result(),
            http::status::internal_server_error);
  EXPECT_EQ(std::get<StringResponse>(routes->serve_page(get("/a%zz"))).result(), http::status::bad_request);
  EXPECT_EQ(std::get<StringResponse>(routes->serve_page(get("/" + std::string(20000, 'a')))).result(),
            http::status::uri_too_long);
}

TEST(PageRoutes, TestPagesExistOnlyWhenAskedFor) {
  TestTable t = make_table();
  t.add("/test/editor-harness.html", "<p>harness</p>");
  const auto scope = std::make_shared<AssetScope>(std::vector<std::filesystem::path>{});
  const auto body_and_status = [](PageRoutes& routes, const char* target) {
    auto res = std::get<StringResponse>(routes.serve_page(get(target)));
    return std::pair{res.result(), res.body()};
  };
  auto normal = make_page_routes(t.table(), scope, {});
  // Not even the main page's fall-back answers for a hidden test page.
  for (const char* target : {"/test/editor-harness.html", "/test/editor-harness", "/test/%65ditor-harness.html"}) {
    EXPECT_EQ(body_and_status(*normal, target).first, http::status::not_found) << target;
  }
  auto testing = make_page_routes(t.table(), scope, {}, true);
  EXPECT_EQ(body_and_status(*testing, "/test/editor-harness").second, "<p>harness</p>");
}

// The product's table holds no test page: a test run serves them from the test
// build's folder, and nothing of that folder outside test/.
TEST(PageRoutes, TestPagesComeFromTheTestBuildFolder) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vantelor-test-pages-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "test" / "assets");
  std::ofstream(root / "test" / "editor-harness.html") << "<p>from disk</p>";
  std::ofstream(root / "test" / "assets" / "harness.js") << "run();";
  std::ofstream(root / "secret.txt") << "not a page";
  TestTable t = make_table();
  const auto scope = std::make_shared<AssetScope>(std::vector<std::filesystem::path>{});
  const auto answer = [](PageRoutes& routes, const char* target) {
    auto res = std::get<StringResponse>(routes.serve_page(get(target)));
    return std::tuple{res.result(), res.body(), std::string(res[http::field::content_type])};
  };
  auto testing = make_page_routes(t.table(), scope, {}, true, root);
  EXPECT_EQ(answer(*testing, "/test/editor-harness"),
            std::tuple(http::status::ok, std::string("<p>from disk</p>"), std::string("text/html")));
  EXPECT_EQ(std::get<1>(answer(*testing, "/test/assets/harness.js")), "run();");
  // The main page stays the table's; a missing test page falls back to nothing.
  EXPECT_EQ(std::get<0>(answer(*testing, "/")), http::status::ok);
  for (const char* target : {"/test/missing.html", "/test/../secret.txt", "/test/%2e%2e/secret.txt", "/test/"}) {
    EXPECT_EQ(std::get<0>(answer(*testing, target)), http::status::not_found) << target;
  }
  // Without the test switch the folder is not looked at.
  auto normal = make_page_routes(t.table(), scope, {}, false, root);
  EXPECT_EQ(std::get<0>(answer(*normal, "/test/editor-harness.html")), http::status::not_found);
  std::filesystem::remove_all(root);
}

// What scripts/run starts is built from this table: it carries the product's pages
// and none of the test pages (ui/dist-test), which e2e runs serve from disk.
TEST(EmbeddedFrontEnd, HoldsTheProductPagesAndNoTestPage) {
  const AssetTable table = AssetTable::embedded();
  ASSERT_NE(table.find("/index.html"), nullptr) << "this build embeds no front end (ui/dist was missing)";
  for (const EmbeddedAsset& asset : table.entries()) {
    std::string lower(asset.path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_FALSE(asset.path.starts_with(kTestPagePrefix)) << asset.path;
    EXPECT_EQ(lower.find("harness"), std::string::npos) << asset.path;
  }
}

}  // namespace
}  // namespace vantelor

namespace vantelor {
namespace {

TEST(AssetScopeGrant, AGrantedFileIsServedAndItsNeighbourIsNot) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vantelor-grant-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "chosen.png") << kPng;
  std::ofstream(dir / "other.png") << kPng;
  auto scope = std::make_shared<AssetScope>(std::vector<std::filesystem::path>{});
  auto routes = make_page_routes(AssetTable(), scope, {});
  const auto status = [&](const char* name) {
    return std::visit([](const auto& r) { return r.result(); },
                      routes->serve_asset(get("/asset/" + percent_encode((dir / name).string())),
                                          percent_encode((dir / name).string())));
  };
  EXPECT_EQ(status("chosen.png"), http::status::forbidden);
  scope->grant(dir / "chosen.png");
  EXPECT_EQ(status("chosen.png"), http::status::ok);
  EXPECT_EQ(status("other.png"), http::status::forbidden);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vantelor
