#include "server/page_routes.h"

namespace vantelor {
namespace {

// Until the front end's routes land: every page and asset is "not found".
class NoPages final : public PageRoutes {
 public:
  HttpResponse serve_page(const HttpRequest& req) override {
    return text_response(req, http::status::not_found, "The front end is not part of this build");
  }
  HttpResponse serve_asset(const HttpRequest& req, std::string_view) override {
    return text_response(req, http::status::not_found, "Not found");
  }
};

}  // namespace

std::unique_ptr<PageRoutes> make_page_routes(const AppContext&, const AppPaths&) {
  return std::make_unique<NoPages>();
}

}  // namespace vantelor
