#pragma once
// The embedded front end: a sorted table of Brotli-compressed files, looked up by
// exact key ("/index.html") with a binary search.
#include "server/embedded_assets.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantelor {

class AssetTable {
 public:
  AssetTable() = default;
  // `entries` must be sorted by path in byte order (tools/embed_assets writes them so).
  explicit AssetTable(std::span<const EmbeddedAsset> entries) : entries_(entries) {}
  // The table compiled into this program.
  static AssetTable embedded();

  const EmbeddedAsset* find(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }
  std::span<const EmbeddedAsset> entries() const { return entries_; }

 private:
  std::span<const EmbeddedAsset> entries_;  // immutable, static storage
};

// The decompressed file; empty when the stream is corrupt or not of the stored size.
std::optional<std::string> decompress_asset(const EmbeddedAsset& asset);

}  // namespace vantelor
