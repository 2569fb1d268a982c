#include "server/page_routes.h"

#include "analytics/crash_reporter.h"
#include "config/app_paths.h"
#include "server/byte_range.h"
#include "server/content_type.h"
#include "base/url_codec.h"
#include "base/logger.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace vantelor {
namespace {

// Decompressed entries are kept up to this total, so a window's reload costs no
// decompression; entries past it are decompressed per request.
constexpr std::size_t kCacheBudget = 96u << 20;

class DecompressedCache {
 public:
  std::shared_ptr<const std::string> get(const EmbeddedAsset& asset) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = entries_.find(&asset); it != entries_.end()) return it->second;
    }
    auto data = decompress_asset(asset);
    if (!data) return nullptr;
    auto shared = std::make_shared<const std::string>(std::move(*data));
    std::lock_guard lock(mutex_);
    if (used_ + shared->size() <= kCacheBudget && entries_.emplace(&asset, shared).second) used_ += shared->size();
    return shared;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const EmbeddedAsset*, std::shared_ptr<const std::string>> entries_;  // guarded by mutex_
  std::size_t used_ = 0;                                                                  // guarded by mutex_
};

class EmbeddedPages final : public PageRoutes {
 public:
  EmbeddedPages(AssetTable table, std::shared_ptr<AssetScope> scope, std::vector<std::string> connect_origins,
                bool test_pages, std::filesystem::path test_page_root)
      : table_(table),
        scope_(std::move(scope)),
        connect_origins_(std::move(connect_origins)),
        test_pages_(test_pages),
        test_page_root_(std::move(test_page_root)) {}

  HttpResponse serve_page(const HttpRequest& req) override {
    const std::string_view raw = target_path(req.target());
    if (raw.size() > 3 * kMaxAssetPath) {
      LOG_WARN("[ASSET] Refused a page path of {} bytes: too long", raw.size());
      return text_response(req, http::status::uri_too_long, "Path too long");
    }
    const auto decoded = percent_decode(raw);
    if (!decoded) {
      LOG_WARN("[ASSET] Bad percent-encoding in page path: {}", printable(raw));
      return text_response(req, http::status::bad_request, "Bad percent-encoding");
    }
    const std::string path = sanitize_utf8(*decoded);
    // A hidden test page is not there at all: no fall-back to the main page either.
    if (path.starts_with(kTestPagePrefix)) {
      if (!test_pages_) return text_response(req, http::status::not_found, "Not found");
      if (!test_page_root_.empty()) return serve_test_page(req, path);
    }
    const EmbeddedAsset* asset = lookup_page(table_, path);
    if (!asset) return text_response(req, http::status::not_found, "The front end is not part of this build");
    auto data = cache_.get(*asset);
    if (!data) {
      LOG_ERROR("[ASSET] The embedded entry {} is corrupt", asset->path);
      return text_response(req, http::status::internal_server_error, "Failed to decompress the embedded file");
    }
    return answer(req, asset->path, *data);
  }

  HttpResponse serve_asset(const HttpRequest& req, std::string_view encoded_path) override {
    return serve_local_file(req, encoded_path, *scope_);
  }

 private:
  // Pages render outside text (window titles, capture names, font names), so no
  // script may come from anywhere but the table, and pages talk only to us.
  std::string security_policy(const HttpRequest& req) const {
    const std::string host(req[http::field::host]);
    std::string connect = "'self' ws://" + host + " blob: data:";
    for (const auto& o : connect_origins_) connect += " " + o;
    return "script-src 'self' 'wasm-unsafe-eval'; connect-src " + connect +
           "; object-src 'none'; base-uri 'self'; frame-ancestors 'none'";
  }

  // A test page from the test build's folder, by the table's fall-backs but the
  // last (the main page is no test page). Nothing outside the folder is read.
  HttpResponse serve_test_page(const HttpRequest& req, const std::string& path) const {
    const std::filesystem::path relative = std::filesystem::path(path.substr(1)).lexically_normal();
    if (relative.empty() || *relative.begin() != "test") return text_response(req, http::status::not_found, "Not found");
    for (const std::string_view suffix : {"", ".html", "/index.html"}) {
      const std::filesystem::path file = test_page_root_ / (relative.string() + std::string(suffix));
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      std::ifstream in(file, std::ios::binary);
      std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) break;
      return answer(req, path + std::string(suffix), data);
    }
    return text_response(req, http::status::not_found, "Not found");
  }

  StringResponse answer(const HttpRequest& req, std::string_view path, const std::string& data) const {
    const std::string_view type = content_type_for(path, std::string_view(data).substr(0, 16));
    const bool is_head = req.method() == http::verb::head;
    StringResponse res{http::status::ok, req.version()};
    res.set(http::field::content_type, type);
    res.set("Content-Security-Policy", security_policy(req));
    res.set("X-Content-Type-Options", "nosniff");
    res.set(http::field::cache_control, "no-cache");
    res.set(http::field::accept_ranges, "bytes");
    res.keep_alive(req.keep_alive());
    std::uint64_t first = 0, size = data.size();
    if (auto range_header = req.find(http::field::range); range_header != req.end()) {
      const auto range = parse_byte_range(range_header->value(), data.size());
      if (!range) {
        res.result(http::status::range_not_satisfiable);
        res.set(http::field::content_range, "bytes */" + std::to_string(data.size()));
        res.content_length(0);
        return res;
      }
      res.result(http::status::partial_content);
      res.set(http::field::content_range, "bytes " + std::to_string(range->first) + "-" +
                                              std::to_string(range->last) + "/" + std::to_string(data.size()));
      first = range->first;
      size = range->size();
    }
    if (!is_head) res.body().assign(data, first, size);
    res.content_length(size);
    return res;
  }

  const AssetTable table_;
  const std::shared_ptr<AssetScope> scope_;
  const std::vector<std::string> connect_origins_;
  const bool test_pages_;
  const std::filesystem::path test_page_root_;
  mutable DecompressedCache cache_;
};

}  // namespace

const EmbeddedAsset* lookup_page(const AssetTable& table, std::string_view decoded_path) {
  std::string path(decoded_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/index.html";
  if (path.front() != '/') path.insert(path.begin(), '/');
  const std::string candidates[] = {path, path + ".html", path + "/index.html", "/index.html"};
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    if (const EmbeddedAsset* a = table.find(candidates[i])) return a;
    if (i + 1 < std::size(candidates)) {
      LOG_DEBUG("Asset `{}` not found; fallback to {}", printable(candidates[i]), printable(candidates[i + 1]));
    }
  }
  return nullptr;
}

std::string origin_of(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {};
  const std::string_view scheme = url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return {};
  std::string_view rest = url.substr(scheme_end + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (rest.empty()) return {};
  return std::string(scheme) + "://" + std::string(rest);
}

std::unique_ptr<PageRoutes> make_page_routes(const AssetTable& table, std::shared_ptr<AssetScope> scope,
                                             std::vector<std::string> connect_origins, bool test_pages,
                                             const std::filesystem::path& test_page_root) {
  return std::make_unique<EmbeddedPages>(table, std::move(scope), std::move(connect_origins), test_pages,
                                         test_page_root);
}

std::shared_ptr<AssetScope> make_asset_scope(const AppContext& context, const AppPaths& paths) {
  return std::make_shared<AssetScope>(context.config.asset_protocol_enabled ? paths.asset_scope_roots()
                                                                            : std::vector<std::filesystem::path>{});
}

std::unique_ptr<PageRoutes> make_page_routes(const AppContext& context, const AppPaths& paths,
                                             std::shared_ptr<AssetScope> scope, bool test_pages,
                                             const std::string& api_base,
                                             const std::filesystem::path& test_page_root) {
  std::vector<std::string> origins;
  for (const auto& endpoint : context.config.updater.endpoints) {
    if (auto o = origin_of(endpoint); !o.empty()) origins.push_back(o);
  }
  // The pages' crash-report client posts to the service directly.
  if (auto o = origin_of(CrashReporter::instance().active_endpoint()); !o.empty()) origins.push_back(o);
  if (auto o = origin_of(api_base); !o.empty()) origins.push_back(o);
  if (!scope) scope = make_asset_scope(context, paths);
  return make_page_routes(context.assets, std::move(scope), std::move(origins), test_pages, test_page_root);
}

}  // namespace vantelor
