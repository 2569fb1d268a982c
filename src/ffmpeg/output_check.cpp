#include "ffmpeg/output_check.h"

#include "base/regular_file.h"
#include "base/text_trim.h"
#include "ffmpeg/ffmpeg_stderr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {

std::string ffmpeg_write_error(std::string_view error_output) {
  while (!error_output.empty()) {
    const std::size_t end = error_output.find_first_of("\r\n");
    const std::string_view line = error_output.substr(0, end);
    if (is_write_failure_line(line)) return std::string(trim_ascii_space(line));
    if (end == std::string_view::npos) break;
    error_output.remove_prefix(end + 1);
  }
  return "";
}

std::string ffmpeg_failure_cause(std::string_view said, std::string_view how_it_ended) {
  if (!trim_ascii_space(said).empty()) return std::string(said);
  if (how_it_ended.starts_with("signal")) return "FFmpeg was stopped by a signal (" + std::string(how_it_ended) + ")";
  return "FFmpeg ended without saying why (" + std::string(how_it_ended) + ")";
}

Status check_ffmpeg_output(const std::filesystem::path& output, std::string_view error_output) {
  if (std::string said = ffmpeg_write_error(error_output); !said.empty()) return fail(said);
  struct stat st {};
  if (::lstat(output.c_str(), &st) != 0) {
    if (errno == ENOENT) return fail("output file is missing");
    return fail(open_error_text(errno));
  }
  if (!S_ISREG(st.st_mode)) return fail("output file is not a regular file");
  if (st.st_size == 0) return fail("output file is empty");
  // Readable: the first bytes come back.
  auto fd = open_regular_file(output, O_RDONLY);
  if (!fd) return fail("output file cannot be read: " + fd.error());
  char first = 0;
  ssize_t n;
  do {
    n = ::read(fd->get(), &first, 1);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail("output file cannot be read: " + open_error_text(errno));
  if (n == 0) return fail("output file is empty");
  return done();
}

}  // namespace vantelor
