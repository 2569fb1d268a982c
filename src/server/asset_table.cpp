#include "server/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>

namespace vantelor {

AssetTable AssetTable::embedded() {
  // An empty front-end folder still yields one placeholder entry with an empty path.
  if (kEmbeddedAssetCount == 0) return AssetTable();
  return AssetTable(std::span<const EmbeddedAsset>(kEmbeddedAssets, kEmbeddedAssetCount));
}

const EmbeddedAsset* AssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const EmbeddedAsset& a, std::string_view k) { return a.path < k; });
  if (it == entries_.end() || it->path != key) return nullptr;
  return &*it;
}

std::optional<std::string> decompress_asset(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  std::size_t out_size = out.size();
  const auto rc = BrotliDecoderDecompress(asset.compressed.size(),
                                          reinterpret_cast<const std::uint8_t*>(asset.compressed.data()), &out_size,
                                          reinterpret_cast<std::uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size) return std::nullopt;
  return out;
}

}  // namespace vantelor
