#include "app_context.h"

namespace vantelor {

AppContext build_app_context() {
  AppContext ctx;
  ctx.assets = kEmbeddedAssets;
  ctx.asset_count = kEmbeddedAssetCount;
  return ctx;
}

}  // namespace vantelor
