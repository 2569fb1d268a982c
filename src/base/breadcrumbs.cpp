#include "base/breadcrumbs.h"

#include <mutex>

namespace vantelor {
namespace {

std::mutex sink_mutex;
BreadcrumbSink breadcrumb_sink;  // guarded by sink_mutex
BreadcrumbSink message_sink;     // guarded by sink_mutex
BreadcrumbSink final_sink;       // guarded by sink_mutex

void pass_to(const BreadcrumbSink& installed, const std::string& message) {
  BreadcrumbSink sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = installed;
  }
  if (sink) sink(message);
}

}  // namespace

void set_breadcrumb_sink(BreadcrumbSink sink) {
  std::lock_guard lock(sink_mutex);
  breadcrumb_sink = std::move(sink);
}

void leave_breadcrumb(const std::string& message) { pass_to(breadcrumb_sink, message); }

void set_crash_message_sink(BreadcrumbSink sink) {
  std::lock_guard lock(sink_mutex);
  message_sink = std::move(sink);
}

void send_crash_message(const std::string& message) { pass_to(message_sink, message); }

void set_final_crash_message_sink(BreadcrumbSink sink) {
  std::lock_guard lock(sink_mutex);
  final_sink = std::move(sink);
}

void send_final_crash_message(const std::string& message) { pass_to(final_sink, message); }

}  // namespace vantelor
