#pragma once
#include "server/file_stream_body.h"

#include <boost/beast/http.hpp>

#include <variant>

namespace vantelor {

namespace http = boost::beast::http;

using HttpRequest = http::request<http::string_body>;
using StringResponse = http::response<http::string_body>;
using FileResponse = http::response<FileStreamBody>;
// File answers stream from disk; nothing large is read into memory.
using HttpResponse = std::variant<StringResponse, FileResponse>;

StringResponse text_response(const HttpRequest& req, http::status status, std::string body,
                             const char* content_type = "text/plain; charset=utf-8");

// Pages and the asset protocol: served behind the same checks as commands.
class PageRoutes {
 public:
  virtual ~PageRoutes() = default;
  virtual HttpResponse serve_page(const HttpRequest& req) = 0;
  // path: the target after "/asset/", still percent-encoded.
  virtual HttpResponse serve_asset(const HttpRequest& req, std::string_view encoded_path) = 0;
};

}  // namespace vantelor
