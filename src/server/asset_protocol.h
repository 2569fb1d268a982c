#pragma once
// The asset protocol: local files under /asset/<absolute path percent-encoded as
// one component>, with single ranges and HEAD, confined to the asset scope.
#include "server/http_types.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace vantelor {

// Folders whose files pages may load, plus single files granted at run time
// (a file the user picked in a dialog).
class AssetScope {
 public:
  explicit AssetScope(std::vector<std::filesystem::path> roots);

  // `path` must already be absolute and free of symbolic links (canonical).
  bool allows(const std::filesystem::path& path) const;
  // Opens an allowed path from the root that allows it, refusing any link on the
  // way: -1 with errno set when it cannot (EACCES when nothing allows it).
  int open(const std::filesystem::path& path) const;
  // Thread-safe; for the dialogs' grants.
  void grant(const std::filesystem::path& file);

 private:
  const std::vector<std::filesystem::path> roots_;  // immutable
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> granted_;  // guarded by mutex_, canonical paths
};

// Paths longer than this are refused (414) before they reach the file system.
inline constexpr std::size_t kMaxAssetPath = 4096;

// `encoded_path`: the target after "/asset/", still percent-encoded (a query is ignored).
HttpResponse serve_local_file(const HttpRequest& req, std::string_view encoded_path, const AssetScope& scope);

}  // namespace vantelor
