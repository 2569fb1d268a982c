#include "export/rename_with_retry.h"

#include "base/os_error.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <thread>

namespace vantelor {

Status rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to) {
  int error = 0;
  for (int attempt = 0; attempt <= 5; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
    if (std::rename(from.c_str(), to.c_str()) == 0) return done();
    error = errno;
  }
  return fail(os_error_text(error));
}

}  // namespace vantelor
