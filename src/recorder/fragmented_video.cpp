#include "recorder/fragmented_video.h"

#include "base/atomic_file.h"
#include "base/logger.h"
#include "base/os_error.h"
#include "base/path_quote.h"
#include "base/utf8.h"
#include "ffmpeg/output_check.h"
#include "process/child_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace vantelor {

std::vector<std::string> fragmented_output_args() {
  // A fragment at every keyframe, and at least every second between them, so a
  // capture cut short loses at most about a second; the keyframe interval stays
  // the recording's own. Each fragment goes to the disk at once, not when FFmpeg's
  // write buffer happens to fill (a small capture's fragments are smaller than it).
  return {"-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "1000000",
          "-flush_packets", "1"};
}

namespace {

std::uint64_t big_endian(const unsigned char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// The end of the last box that leaves the file playable: a fragment's header
// ("moof") counts only together with the media data that follows it.
std::uint64_t whole_prefix_end(int fd, std::uint64_t size) {
  std::uint64_t pos = 0, keep = 0;
  while (size - pos >= 8) {
    unsigned char head[16];
    if (::pread(fd, head, 8, static_cast<off_t>(pos)) != 8) break;
    std::uint64_t box = big_endian(head, 4);
    const std::string type(reinterpret_cast<char*>(head + 4), 4);
    if (box == 1) {
      if (size - pos < 16 || ::pread(fd, head + 8, 8, static_cast<off_t>(pos + 8)) != 8) break;
      box = big_endian(head + 8, 8);
    }
    if (box < 8 || box > size - pos) break;  // runs to or past the end: not whole
    pos += box;
    if (type != "moof") keep = pos;
  }
  return keep;
}

}  // namespace

Outcome<std::uint64_t> trim_to_whole_fragments(const std::filesystem::path& video) {
  const int fd = ::open(video.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(os_error_text(errno));
  UniqueFd owned(fd);
  struct stat st{};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t keep = whole_prefix_end(fd, size);
  // Nothing whole at all: leave the bytes for whoever looks at them.
  if (keep == 0 || keep == size) return keep;
  if (::ftruncate(fd, static_cast<off_t>(keep)) != 0) return fail(os_error_text(errno));
  LOG_WARN("Cut {} bytes of a partly written fragment off {}", size - keep, quoted_path(video.string()));
  return keep;
}

Status room_for_copy(const std::filesystem::path& video) {
  std::error_code ec;
  const std::uint64_t bytes = std::filesystem::file_size(video, ec);
  struct statvfs disk{};
  if (ec || ::statvfs(video.parent_path().c_str(), &disk) != 0) return done();
  const std::uint64_t free = std::uint64_t{disk.f_bavail} * disk.f_frsize;
  // The copy is the video again plus its index; after it the stop still writes the
  // tracks and the thumbnail, which must not find the disk full because of it.
  const std::uint64_t needed = bytes + bytes / 50 + (4u << 20);
  if (free >= needed) return done();
  return fail(fmt::format("the disk has {} bytes free and the copy needs {}", free, needed));
}

Status rewrite_with_index_first(const std::filesystem::path& ffmpeg, const std::filesystem::path& video,
                                const std::atomic<bool>* stop) {
  if (auto room = room_for_copy(video); !room) return room;
  const std::filesystem::path temp = TempFile::path_beside(video);
  struct RemoveUnlessRenamed {
    const std::filesystem::path& path;
    bool renamed = false;
    ~RemoveUnlessRenamed() {
      std::error_code ec;
      if (!renamed) std::filesystem::remove(path, ec);
    }
  } cleanup{temp};
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(video, ec);
  // A copy, so bounded by the disk: a minute plus 20 MB/s.
  const auto limit = std::chrono::milliseconds(60'000 + (ec ? 0 : bytes / 20'000));
  ProbeOptions options = private_probe_options(limit);
  options.stop = stop;
  const ProbeResult r = run_probe(ffmpeg,
                                  {"-hide_banner", "-nostdin", "-loglevel", "error", "-i", video.string(), "-map", "0",
                                   "-c", "copy", "-movflags", "+faststart", "-f", "mp4", "-y", temp.string()},
                                  options);
  if (!r.started()) return fail("FFmpeg could not be started: " + r.spawn_error);
  const std::string errors = utf8_lossy(r.err);
  if (r.stopped) return fail("the program is ending and the copy was ended");
  if (r.timed_out) return fail("FFmpeg did not finish copying the video in time");
  if (!r.exit.success()) {
    std::string line = ffmpeg_write_error(errors);
    if (line.empty()) line = std::string(first_line(errors));
    return fail("FFmpeg exited with " + r.exit.text(ExitTextForm::Code) +
                (line.empty() ? std::string() : ": " + std::string(line)));
  }
  if (auto written = check_ffmpeg_output(temp, errors); !written) return written;
  if (::rename(temp.c_str(), video.c_str()) != 0) return fail(os_error_text(errno));
  cleanup.renamed = true;
  return done();
}

}  // namespace vantelor
