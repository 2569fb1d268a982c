#pragma once
// Crash-report breadcrumbs from any layer. The crash client sits high up; code far
// below it (the frame path) leaves a breadcrumb here, and start-up installs the
// sink that hands it to the client. Without a sink a breadcrumb is dropped.
#include <functional>
#include <string>

namespace vantelor {

using BreadcrumbSink = std::function<void(const std::string& message)>;

// Installed once at start-up, before any capture runs.
void set_breadcrumb_sink(BreadcrumbSink sink);
void leave_breadcrumb(const std::string& message);

}  // namespace vantelor
