#pragma once
// What code far below the crash client hands it: breadcrumbs (the frame path)
// and failure messages worth a report of their own (the shell's window and tray
// code). The client sits high up; start-up installs the sinks that pass these on.
// Without a sink, a breadcrumb or message is dropped (the log has it already).
#include <functional>
#include <string>

namespace vantelor {

using BreadcrumbSink = std::function<void(const std::string& message)>;

// Installed once at start-up, before any capture runs.
void set_breadcrumb_sink(BreadcrumbSink sink);
void leave_breadcrumb(const std::string& message);

// A report at error level with this text.
void set_crash_message_sink(BreadcrumbSink sink);
void send_crash_message(const std::string& message);

// The last words of a process that is about to end: delivered before returning.
void set_final_crash_message_sink(BreadcrumbSink sink);
void send_final_crash_message(const std::string& message);

}  // namespace vantelor
