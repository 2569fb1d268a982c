#include "server/asset_protocol.h"
#include "base/os_error.h"

#include "server/byte_range.h"
#include "base/open_beneath.h"
#include "server/content_type.h"
#include "base/url_codec.h"
#include "base/logger.h"

#include <boost/beast/core/file_posix.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantelor {
namespace fs = std::filesystem;
namespace beast = boost::beast;

namespace {

// A file a page loads: never waited on, should it be a FIFO.
constexpr int kAssetOpenFlags = O_RDONLY | O_NONBLOCK;

bool is_within(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

bool has_parent_component(const fs::path& path) {
  for (const auto& part : path) {
    if (part == "..") return true;
  }
  return false;
}

// Loopback pages only: the gate in front of every route has already refused any
// other Origin, so this never names a foreign one.
std::string allowed_origin(const HttpRequest& req) {
  if (auto it = req.find(http::field::origin); it != req.end()) return std::string(it->value());
  return "http://" + std::string(req[http::field::host]);
}

template <class Response>
void common_headers(Response& res, const HttpRequest& req) {
  res.set(http::field::access_control_allow_origin, allowed_origin(req));
  res.set(http::field::vary, "Origin");
  res.set(http::field::accept_ranges, "bytes");
  res.set(http::field::cache_control, "no-cache");
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(req.keep_alive());
}

StringResponse empty_answer(const HttpRequest& req, http::status status) {
  StringResponse res{status, req.version()};
  common_headers(res, req);
  res.content_length(0);
  return res;
}

StringResponse error_answer(const HttpRequest& req, std::string text) {
  StringResponse res{http::status::internal_server_error, req.version()};
  common_headers(res, req);
  res.set(http::field::content_type, "text/plain");
  res.body() = std::move(text);
  res.prepare_payload();
  return res;
}

// Reads exactly `size` bytes at `offset`; false when the file got shorter meanwhile.
bool read_at(int fd, std::uint64_t offset, std::size_t size, std::string& out, int& err) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = 0;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AssetScope::AssetScope(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

bool AssetScope::allows(const fs::path& path) const {
  for (const auto& root : roots_) {
    // Roots may not exist yet (the recordings root comes with the first capture),
    // so they are resolved at each check, as the path is.
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(root, ec);
    if (!ec && !resolved.empty() && is_within(path, resolved)) return true;
  }
  std::lock_guard lock(mutex_);
  return granted_.count(path) > 0;
}

int AssetScope::open(const fs::path& path) const {
  for (const auto& root : roots_) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(root, ec);
    if (!ec && !resolved.empty() && is_within(path, resolved)) {
      return open_beneath_fd(resolved, path.lexically_relative(resolved), kAssetOpenFlags);
    }
  }
  {
    std::lock_guard lock(mutex_);
    if (granted_.count(path) == 0) {
      errno = EACCES;
      return -1;
    }
  }
  // A granted file is canonical: no link is on its way from the top.
  return open_beneath_fd("/", path.relative_path(), kAssetOpenFlags);
}

void AssetScope::grant(const fs::path& file) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(file, ec);
  if (ec) return;
  std::lock_guard lock(mutex_);
  granted_.insert(std::move(resolved));
}

HttpResponse serve_local_file(const HttpRequest& req, std::string_view encoded_path, const AssetScope& scope) {
  encoded_path = target_path(encoded_path);
  if (encoded_path.size() > 3 * kMaxAssetPath) {
    LOG_WARN("[ASSET] Refused a path of {} encoded bytes: too long", encoded_path.size());
    return empty_answer(req, http::status::uri_too_long);
  }
  const auto decoded = percent_decode(encoded_path);
  if (!decoded) {
    LOG_WARN("[ASSET] Bad percent-encoding in path: {}", printable(encoded_path));
    return empty_answer(req, http::status::bad_request);
  }
  if (decoded->size() > kMaxAssetPath) {
    LOG_WARN("[ASSET] Refused a path of {} bytes: too long", decoded->size());
    return empty_answer(req, http::status::uri_too_long);
  }
  if (decoded->find('\0') != std::string::npos) {
    LOG_WARN("[ASSET] Refused a path with a NUL byte: {}", printable(*decoded));
    return empty_answer(req, http::status::bad_request);
  }
  const fs::path path(*decoded);
  const std::string shown = printable(*decoded);
  if (has_parent_component(path)) {
    LOG_ERROR("[ASSET] Refused {}: the path has a parent-directory component", shown);
    return empty_answer(req, http::status::forbidden);
  }
  std::error_code ec;
  const fs::path resolved = path.is_absolute() ? fs::weakly_canonical(path, ec) : fs::path();
  // A folder on the way removed (or replaced by a file) while the path was being
  // resolved: the file is not there, as it would be a moment later.
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    LOG_ERROR("File does not exist at path: {}", shown);
    return empty_answer(req, http::status::not_found);
  }
  if (ec && ec != std::errc::permission_denied) return error_answer(req, ec.message());
  if (resolved.empty() || ec || !scope.allows(resolved)) {
    LOG_ERROR("asset protocol not configured to allow the path: {}", shown);
    return empty_answer(req, http::status::forbidden);
  }

  // Non-blocking so a FIFO can't hold the connection; a link swapped in after the
  // scope check is refused on the way down from the root.
  const int fd = scope.open(resolved);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      LOG_ERROR("File does not exist at path: {}", shown);
      return empty_answer(req, http::status::not_found);
    }
    if (err == EACCES || err == EPERM || err == ELOOP || err == EXDEV) {
      LOG_ERROR("[ASSET] Refused {}: {}", shown, os_error_text(err));
      return empty_answer(req, http::status::forbidden);
    }
    LOG_ERROR("[ASSET] Failed to open {}: {}", shown, os_error_text(err));
    return error_answer(req, "Failed to open file: " + os_error_text(err));
  }
  beast::file_posix file;
  file.native_handle(fd);  // owns the descriptor from here on

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    return error_answer(req, "Failed to read file metadata: " + os_error_text(err));
  }
  if (S_ISDIR(st.st_mode)) {
    LOG_ERROR("[ASSET] Refused {}: it is a directory", shown);
    return empty_answer(req, http::status::not_found);
  }
  if (!S_ISREG(st.st_mode)) {
    LOG_ERROR("[ASSET] Refused {}: not a regular file", shown);
    return empty_answer(req, http::status::forbidden);
  }
  const auto length = static_cast<std::uint64_t>(st.st_size);

  std::string head;
  int err = 0;
  read_at(fd, 0, static_cast<std::size_t>(std::min<std::uint64_t>(16, length)), head, err);
  const std::string_view type = content_type_for(resolved.filename().string(), head);
  const bool is_head = req.method() == http::verb::head;

  if (auto range_header = req.find(http::field::range); range_header != req.end()) {
    const auto range = parse_byte_range(range_header->value(), length);
    if (!range) {
      LOG_WARN("[ASSET] Unsatisfiable range \"{}\" for {} ({} bytes)", printable(range_header->value()), shown,
               length);
      StringResponse res = empty_answer(req, http::status::range_not_satisfiable);
      res.set(http::field::access_control_expose_headers, "content-range");
      res.set(http::field::content_range, "bytes */" + std::to_string(length));
      return res;
    }
    const std::string content_range = "bytes " + std::to_string(range->first) + "-" +
                                      std::to_string(range->last) + "/" + std::to_string(length);
    if (is_head) {
      StringResponse res{http::status::partial_content, req.version()};
      common_headers(res, req);
      res.set(http::field::content_type, type);
      res.set(http::field::access_control_expose_headers, "content-range");
      res.set(http::field::content_range, content_range);
      res.content_length(range->size());
      return res;
    }
    beast::error_code bec;
    file.seek(range->first, bec);
    if (bec) {
      LOG_ERROR("[ASSET] Failed to read {}: {}", shown, bec.message());
      return error_answer(req, "Failed to read file: " + bec.message());
    }
    FileResponse res{http::status::partial_content, req.version()};
    common_headers(res, req);
    res.set(http::field::content_type, type);
    res.set(http::field::access_control_expose_headers, "content-range");
    res.set(http::field::content_range, content_range);
    res.body().file = std::move(file);
    res.body().size = range->size();
    res.content_length(range->size());
    return res;
  }

  if (is_head) {
    StringResponse res{http::status::ok, req.version()};
    common_headers(res, req);
    res.set(http::field::content_type, type);
    res.content_length(length);
    return res;
  }

  // The whole file streams from disk; a file cut short meanwhile ends the write
  // with a short read, which closes the connection (logged by the session).
  FileResponse res{http::status::ok, req.version()};
  common_headers(res, req);
  res.set(http::field::content_type, type);
  res.body().file = std::move(file);
  res.body().size = length;
  res.content_length(length);
  return res;
}

}  // namespace vantelor
