#include "ffmpeg/output_check.h"

#include "base/os_error.h"
#include "ffmpeg/ffmpeg_stderr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace vantelor {
std::string_view first_write_failure(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.empty() && is_write_failure_line(line)) return line;
  }
  return {};
}

Status check_ffmpeg_output(const std::filesystem::path& output, std::string_view ffmpeg_errors) {
  if (std::string_view line = first_write_failure(ffmpeg_errors); !line.empty()) {
    return fail("FFmpeg could not write its output: " + std::string(line));
  }
  // Opened without blocking: a FIFO left under the output's name must not hang the check.
  const int fd = ::open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return fail("FFmpeg wrote no output file");
    return fail("The output cannot be read: " + os_error_text(e));
  }
  struct stat st{};
  const bool stated = ::fstat(fd, &st) == 0;
  const int stat_error = errno;
  char byte = 0;
  const ssize_t got = stated && S_ISREG(st.st_mode) && st.st_size > 0 ? ::pread(fd, &byte, 1, 0) : 0;
  const int read_error = errno;
  ::close(fd);
  if (!stated) return fail("The output cannot be read: " + os_error_text(stat_error));
  if (!S_ISREG(st.st_mode)) return fail("The output is not a regular file");
  if (st.st_size == 0) return fail("FFmpeg wrote an empty output file");
  if (got < 0) return fail("The output cannot be read: " + os_error_text(read_error));
  if (got == 0) return fail("FFmpeg wrote an empty output file");
  return done();
}

}  // namespace vantelor
