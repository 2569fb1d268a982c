#include "base/logger.h"

#include <string_view>

#include <unistd.h>

#include <atomic>
#include <ctime>

namespace vantelor {
namespace {

std::atomic<bool> installed{false};
std::atomic<LogSink> sink{nullptr};

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "ERROR";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Info: return "INFO";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Trace: return "TRACE";
  }
  return "INFO";
}

std::string local_time_text() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::string log_format(const LogRecord& record) {
  const char* file = record.file ? record.file : "unknown";
  // A build that names its sources relative to the build folder ("../src/...", as
  // compiler caches do) still logs the place in the tree.
  while (std::string_view(file).starts_with("../")) file += 3;
  const int line = record.file ? record.line : 0;
  if (record.target) {
    return fmt::format("[{} {} {} {}:{}] {}\n", local_time_text(), level_name(record.level), record.target, file,
                       line, record.message);
  }
  return fmt::format("[{} {} {}:{}] {}\n", local_time_text(), level_name(record.level), file, line,
                     record.message);
}

void init_logger() {
  bool expected = false;
  if (!installed.compare_exchange_strong(expected, true)) return;
  LOG_INFO("Logger initialized");
}

bool logger_installed() { return installed.load(); }

bool log_enabled(LogLevel level) {
  return installed.load(std::memory_order_relaxed) && level <= LogLevel::Info;
}

void log_write(const LogRecord& record) {
  if (!log_enabled(record.level)) return;
  const std::string line = log_format(record);
  if (LogSink s = sink.load()) {
    s(line);
    return;
  }
  // One write per record so concurrent threads never interleave within a line;
  // a closed stderr is ignored on purpose.
  ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

void set_log_sink_for_tests(LogSink s) { sink.store(s); }

}  // namespace vantelor
