#pragma once
// Collects the log lines written while a test runs.
#include "base/logger.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vantelor::test {

class LogCapture {
 public:
  LogCapture() {
    if (!logger_installed()) init_logger();
    std::lock_guard lock(mutex());
    lines().clear();
    set_log_sink_for_tests(&LogCapture::sink);
  }
  ~LogCapture() { set_log_sink_for_tests(nullptr); }
  bool contains(std::string_view text) const {
    std::lock_guard lock(mutex());
    for (const auto& l : lines()) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> all() const {
    std::lock_guard lock(mutex());
    return lines();
  }
  std::size_t count(std::string_view text) const {
    std::lock_guard lock(mutex());
    std::size_t n = 0;
    for (const auto& l : lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  // Position of the first line holding the text; -1 when none does.
  int index_of(std::string_view text) const {
    std::lock_guard lock(mutex());
    for (std::size_t i = 0; i < lines().size(); ++i) {
      if (lines()[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  static void sink(std::string_view line) {
    std::lock_guard lock(mutex());
    lines().emplace_back(line);
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
};

}  // namespace vantelor::test
