#include "ffmpeg/encoder_choice.h"
#include "base/path_quote.h"
#include "base/read_limits.h"
#include "base/regular_file.h"

#include "base/atomic_file.h"
#include "base/json.h"
#include "ffmpeg/ffmpeg_path.h"
#include "base/logger.h"
#include "base/utf8.h"
#include "process/tool_lookup.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

namespace vantelor {

namespace fs = std::filesystem;

const std::vector<EncoderChoice>& recording_encoder_table() {
  static const std::vector<EncoderChoice> table{
      {"h264_nvenc", {"-c:v", "h264_nvenc", "-preset", "p1", "-tune", "ll", "-rc", "vbr", "-cq", "28"}},
      {"h264_qsv", {"-c:v", "h264_qsv", "-preset", "veryfast", "-global_quality", "28"}},
      {"h264_amf", {"-c:v", "h264_amf", "-quality", "speed", "-rc", "vbr_latency"}},
      // The probed x264 row comes before the software fallback, so a machine where
      // both encode gets the x264 settings. No B-frames: the recording may be piped
      // on as a raw H.264 stream.
      {"libx264", {"-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency", "-b:v", "5M"}},
      {"libopenh264", {"-c:v", "libopenh264", "-b:v", "5M", "-allow_skip_frames", "1"}},
  };
  return table;
}

bool check_encoder(const fs::path& ffmpeg, const std::string& encoder, std::chrono::milliseconds limit) {
  const ProbeResult r = run_probe(ffmpeg,
                                  {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                   "testsrc=duration=0.1:size=64x64:rate=1", "-frames:v", "1", "-c:v", encoder, "-f",
                                   "null", "-"},
                                  probe_options(limit));
  if (!r.started()) {
    LOG_DEBUG("Encoder '{}' check error: {}", encoder, r.spawn_error);
    return false;
  }
  if (r.timed_out) {
    LOG_DEBUG("Encoder '{}' check failed: no answer within {} ms", encoder, limit.count());
    return false;
  }
  if (r.exit.success()) return true;
  std::string line(first_line(utf8_lossy(r.err)));
  if (line.empty()) line = "unknown error";
  LOG_DEBUG("Encoder '{}' check failed: {}", encoder, line);
  return false;
}

bool check_encoder(const std::string& encoder) { return check_encoder(find_ffmpeg_path(), encoder); }

Outcome<EncoderChoice> select_recording_encoder(const fs::path& ffmpeg, std::chrono::milliseconds limit) {
  const auto& table = recording_encoder_table();
  // Each probe is mostly FFmpeg starting up; side by side they cost one start.
  std::vector<char> passed(table.size(), 0);
  std::vector<std::thread> probes;
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto probe = [&, i] { passed[i] = check_encoder(ffmpeg, table[i].name, limit) ? 1 : 0; };
    try {
      probes.emplace_back(probe);
    } catch (const std::system_error&) {
      probe();  // no thread to spare: probe here
    }
  }
  for (std::thread& t : probes) t.join();
  std::string tried;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (passed[i]) return table[i];
    tried += (tried.empty() ? "" : ", ") + table[i].name;
  }
  return fail("No working H.264 encoder in FFmpeg at " + quoted_path(ffmpeg) + " (tried " + tried + ")");
}

Outcome<EncoderChoice> select_recording_encoder() { return select_recording_encoder(find_ffmpeg_path()); }

std::optional<FfmpegIdentity> identify_ffmpeg(const fs::path& ffmpeg) {
  fs::path found = ffmpeg;
  if (!ffmpeg.has_parent_path()) {
    auto on_path = search_path(ffmpeg.string());
    if (!on_path) return std::nullopt;
    found = *on_path;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(found, ec);
  struct stat st{};
  if (ec || ::stat(absolute.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FfmpegIdentity{absolute.string(), static_cast<std::uint64_t>(st.st_size),
                        std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

namespace {

// One writer at a time, so a forget never interleaves with a remember.
std::mutex& memory_file_mutex() {
  static std::mutex m;
  return m;
}

std::optional<EncoderChoice> table_row(const std::string& name) {
  for (const EncoderChoice& row : recording_encoder_table()) {
    if (row.name == name) return row;
  }
  return std::nullopt;
}

// The remembered encoder for exactly this binary; a file that is absent, damaged
// or made with another binary remembers nothing.
std::optional<EncoderChoice> read_memory(const fs::path& file, const FfmpegIdentity& id) {
  const auto read = read_regular_file(file, kSmallRecordFileLimit);
  if (!read) return std::nullopt;
  const Json j = Json::parse(*read, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto path = j.find("ffmpeg_path");
  const auto size = j.find("ffmpeg_size");
  const auto modified = j.find("ffmpeg_modified_ns");
  const auto encoder = j.find("encoder");
  if (path == j.end() || !path->is_string() || size == j.end() || !size->is_number_unsigned() ||
      modified == j.end() || !modified->is_number_integer() || encoder == j.end() || !encoder->is_string()) {
    return std::nullopt;
  }
  const FfmpegIdentity stored{path->get<std::string>(), size->get<std::uint64_t>(), modified->get<std::int64_t>()};
  if (!(stored == id)) return std::nullopt;
  return table_row(encoder->get<std::string>());
}

}  // namespace

std::optional<EncoderChoice> EncoderChoiceMemory::remembered(const fs::path& ffmpeg) const {
  if (!file_) return std::nullopt;
  const auto id = identify_ffmpeg(ffmpeg);
  if (!id) return std::nullopt;
  std::lock_guard lock(memory_file_mutex());
  return read_memory(*file_, *id);
}

Outcome<EncoderChoice> EncoderChoiceMemory::choose(const fs::path& ffmpeg, std::chrono::milliseconds limit) {
  const auto id = identify_ffmpeg(ffmpeg);
  if (file_ && id) {
    std::lock_guard lock(memory_file_mutex());
    if (auto known = read_memory(*file_, *id)) {
      LOG_INFO("Using the encoder chosen earlier for this FFmpeg: {}", known->name);
      return *known;
    }
  }
  Outcome<EncoderChoice> fresh = select_recording_encoder(ffmpeg, limit);
  if (!fresh || !file_ || !id) return fresh;
  Json j = Json::object();
  j["ffmpeg_path"] = id->path;
  j["ffmpeg_size"] = id->size;
  j["ffmpeg_modified_ns"] = id->modified_ns;
  j["encoder"] = fresh->name;
  std::lock_guard lock(memory_file_mutex());
  std::error_code ec;
  fs::create_directories(file_->parent_path(), ec);
  if (auto written = write_file_atomically(*file_, j.dump(2) + "\n"); !written) {
    LOG_WARN("Could not remember the encoder choice in {}: {}", file_->string(), written.error());
  }
  return fresh;
}

void EncoderChoiceMemory::forget() {
  if (!file_) return;
  std::lock_guard lock(memory_file_mutex());
  std::error_code ec;
  if (fs::remove(*file_, ec)) LOG_INFO("Forgot the remembered encoder choice: it failed to encode");
}

}  // namespace vantelor
