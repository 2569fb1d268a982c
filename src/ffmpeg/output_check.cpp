#include "ffmpeg/output_check.h"

#include "base/regular_file.h"
#include "base/text_trim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vantelor {
namespace {

// What FFmpeg's muxers and its file protocol say when a write fails, whatever the
// reason (a full disk, a quota, a file too large, a device that went away).
constexpr std::array<std::string_view, 6> kWriteFailures = {
    "Error writing trailer",          "Error closing file", "av_interleaved_write_frame():",
    "Error muxing a packet",          "Error submitting a packet to the muxer",
    "Could not write header",
};

// The reasons only a write gives, for lines that name no muxer step.
constexpr std::array<std::string_view, 3> kWriteReasons = {"No space left on device", "Disk quota exceeded",
                                                           "File too large"};

bool reports_write_failure(std::string_view line) {
  for (std::string_view said : kWriteFailures) {
    if (line.find(said) != std::string_view::npos) return true;
  }
  for (std::string_view reason : kWriteReasons) {
    if (line.find(reason) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::string ffmpeg_write_error(std::string_view error_output) {
  while (!error_output.empty()) {
    const std::size_t end = error_output.find_first_of("\r\n");
    const std::string_view line = error_output.substr(0, end);
    if (reports_write_failure(line)) return std::string(trim_ascii_space(line));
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
