#pragma once
#include "server/app_context.h"
#include "server/asset_protocol.h"
#include "server/http_types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vantelor {

struct AppPaths;

// The asset protocol's scope for this run. Whoever records dialog choices keeps
// the pointer and grants the chosen files (AssetScope::grant).
std::shared_ptr<AssetScope> make_asset_scope(const AppContext& context, const AppPaths& paths);

// Pages under this folder exist for black-box tests and are answered only when
// the routes are made with `test_pages` (VANTELOR_TEST_CONTROL=1). The product's
// table holds none: they are read from `test_page_root` (the front end's test
// build, ui/dist-test, which e2e runs name in VANTELOR_TEST_PAGES), where the page
// "/test/x.html" is the file <test_page_root>/test/x.html. Without a root they
// are looked up in the table like any page.
inline constexpr std::string_view kTestPagePrefix = "/test/";

// Pages from the embedded table and local files through /asset/. `api_base` is
// the product's backend, which the settings panel's contact form posts to.
std::unique_ptr<PageRoutes> make_page_routes(const AppContext& context, const AppPaths& paths,
                                             std::shared_ptr<AssetScope> scope = nullptr, bool test_pages = false,
                                             const std::string& api_base = {},
                                             const std::filesystem::path& test_page_root = {});

// The same routes over any table and scope (tests and benchmarks build their own).
// `connect_origins`: origins besides our own that pages may connect to.
std::unique_ptr<PageRoutes> make_page_routes(const AssetTable& table, std::shared_ptr<AssetScope> scope,
                                             std::vector<std::string> connect_origins, bool test_pages = false,
                                             const std::filesystem::path& test_page_root = {});

// The key the page lookup answers for a decoded path, with its fall-backs:
// the path, path + ".html", path + "/index.html", then "/index.html".
// Nothing only when the table has no page at all.
const EmbeddedAsset* lookup_page(const AssetTable& table, std::string_view decoded_path);

// "https://user@host:1/x" -> "https://host:1"; empty when it is no http(s) address.
std::string origin_of(std::string_view url);

}  // namespace vantelor
