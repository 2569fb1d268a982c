#include "files/rename_with_retry.h"

#include "base/os_error.h"

#include <cerrno>
#include <cstdio>
#include <thread>

namespace vantelor {

const RenameSteps& system_rename_steps() {
  static const RenameSteps steps{
      [](const std::filesystem::path& from, const std::filesystem::path& to) {
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
      },
      [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }};
  return steps;
}

Status rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to,
                         const RenameSteps& steps) {
  constexpr int kRetries = 5;
  int error = steps.rename(from, to);
  for (int retry = 1; error != 0 && retry <= kRetries; ++retry) {
    steps.wait(std::chrono::milliseconds(50 * retry));
    error = steps.rename(from, to);
  }
  if (error != 0) return fail(os_error_text(error));
  return done();
}

}  // namespace vantelor
