// Lookups in the embedded table: exact keys, and paths that fall back to the page.
#include "server/asset_table.h"
#include "server/page_routes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vantelor::AssetTable;

void BM_TableFindExact(benchmark::State& state) {
  const AssetTable table = AssetTable::embedded();
  std::vector<std::string> keys;
  for (const auto& e : table.entries()) keys.emplace_back(e.path);
  if (keys.empty()) {
    state.SkipWithError("the build has no front end");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.find(keys[i]));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["entries"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_TableFindExact);

void BM_PageLookupWithFallbacks(benchmark::State& state) {
  const AssetTable table = AssetTable::embedded();
  const std::string paths[] = {"/settings", "/", "/editor-v2", "/assets/nope-12345678.js"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantelor::lookup_page(table, paths[i]));
    i = (i + 1) & 3;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageLookupWithFallbacks);

void BM_DecompressPage(benchmark::State& state) {
  const AssetTable table = AssetTable::embedded();
  const auto* page = table.find("/index.html");
  if (!page) {
    state.SkipWithError("the build has no /index.html");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vantelor::decompress_asset(*page));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page->size));
}
BENCHMARK(BM_DecompressPage);

}  // namespace
