#pragma once
// The process-wide diagnostic log: one line per record on standard error.
// Records emitted before init_logger() are dropped, never kept for later.
#include <fmt/format.h>

#include <string>
#include <string_view>

namespace vantelor {

enum class LogLevel { Error, Warn, Info, Debug, Trace };

struct LogRecord {
  LogLevel level;
  const char* file;  // null when the call site is unknown
  int line;
  std::string_view message;
  const char* target = nullptr;  // a named log target, for lines whose readers filter by it
};

// "[2024-05-01 09:30:12 INFO src/main.cpp:83] message\n"; with a target:
// "[2024-05-01 09:30:12 INFO vantelor_lib::commands::editor src/commands/editor.cpp:83] message\n"
std::string log_format(const LogRecord& record);

// Installs the logger once; a second call is a programming error and is ignored.
void init_logger();
bool logger_installed();
bool log_enabled(LogLevel level);
void log_write(const LogRecord& record);

// Tests capture lines instead of standard error.
using LogSink = void (*)(std::string_view line);
void set_log_sink_for_tests(LogSink sink);

}  // namespace vantelor

// Below Info costs no formatting: the level check runs before fmt::format.
#define VANTELOR_LOG(level, ...)                                                       \
  do {                                                                                 \
    if (::vantelor::log_enabled(level)) {                                              \
      const std::string vantelor_log_msg_ = fmt::format(__VA_ARGS__);                  \
      ::vantelor::log_write({level, __FILE__, __LINE__, vantelor_log_msg_});           \
    }                                                                                  \
  } while (0)

#define VANTELOR_LOG_TARGET(level, target, ...)                                        \
  do {                                                                                 \
    if (::vantelor::log_enabled(level)) {                                              \
      const std::string vantelor_log_msg_ = fmt::format(__VA_ARGS__);                  \
      ::vantelor::log_write({level, __FILE__, __LINE__, vantelor_log_msg_, target});   \
    }                                                                                  \
  } while (0)

#define LOG_ERROR(...) VANTELOR_LOG(::vantelor::LogLevel::Error, __VA_ARGS__)
#define LOG_WARN(...) VANTELOR_LOG(::vantelor::LogLevel::Warn, __VA_ARGS__)
#define LOG_INFO(...) VANTELOR_LOG(::vantelor::LogLevel::Info, __VA_ARGS__)
#define LOG_DEBUG(...) VANTELOR_LOG(::vantelor::LogLevel::Debug, __VA_ARGS__)
