#include "base/breadcrumbs.h"

#include <mutex>

namespace vantelor {
namespace {

std::mutex sink_mutex;
BreadcrumbSink installed_sink;  // guarded by sink_mutex

}  // namespace

void set_breadcrumb_sink(BreadcrumbSink sink) {
  std::lock_guard lock(sink_mutex);
  installed_sink = std::move(sink);
}

void leave_breadcrumb(const std::string& message) {
  BreadcrumbSink sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = installed_sink;
  }
  if (sink) sink(message);
}

}  // namespace vantelor
