#pragma once
#include "app_context.h"
#include "server/http_types.h"

#include <memory>

namespace vantelor {

struct AppPaths;

// Pages from the embedded table and local files through /asset/.
std::unique_ptr<PageRoutes> make_page_routes(const AppContext& context, const AppPaths& paths);

}  // namespace vantelor
