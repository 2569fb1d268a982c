#include "ffmpeg/ffmpeg_job.h"

#include "base/utf8.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantelor {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The file-system extension of the last component: none for "video", ".mp4" and
// "..", empty for "video.".
std::optional<std::string_view> path_extension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string debug_list(const ExtensionList& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += "\"" + list[i] + "\"";
  }
  return out + "]";
}

// The first blank-separated token after `marker`, or nothing.
std::optional<std::string_view> token_after(std::string_view line, std::string_view marker) {
  const std::size_t at = line.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + marker.size());
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() && !is_blank(rest[end])) ++end;
  if (end == 0) return std::nullopt;
  return rest.substr(0, end);
}

std::optional<std::uint32_t> parse_u32(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_float(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---- path check -------------------------------------------------------------

const ExtensionList& video_extensions() {
  static const ExtensionList list{"mp4", "webm", "mov", "mkv", "avi"};
  return list;
}
const ExtensionList& audio_extensions() {
  static const ExtensionList list{"aac", "mp3", "wav", "m4a", "ogg", "flac"};
  return list;
}
const ExtensionList& gif_extensions() {
  static const ExtensionList list{"gif"};
  return list;
}

Status validate_media_path(std::string_view path, const ExtensionList& allowed) {
  if (trim(path).empty()) return fail("Path cannot be empty");
  if (path.find('\0') != std::string_view::npos) return fail("Path contains invalid characters");
  for (char c : std::string_view("|&;<>{}[]")) {
    if (path.find(c) != std::string_view::npos) return fail(std::string("Path contains invalid character: '") + c + "'");
  }
  const auto extension = path_extension(path);
  if (!extension) return fail("File must have a valid extension");
  const std::string lower = lower_ascii(utf8_lossy(*extension));
  bool listed = false;
  for (const std::string& e : allowed) listed = listed || e == lower;
  if (!listed) return fail("Invalid file extension '" + lower + "'. Allowed: " + debug_list(allowed));
  // FFmpeg reads "concat:", "http:" and friends as protocols and "-x" as an option;
  // an absolute path is neither.
  if (path.front() != '/') return fail("Path must be an absolute local file path");
  return done();
}

std::string ffmpeg_file_arg(std::string_view path) { return "file:" + std::string(path); }

// ---- collector ----------------------------------------------------------------

void StderrLineChannel::send(std::string line) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    lines_.push_back(std::move(line));
  }
  ready_.notify_one();
}

void StderrLineChannel::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

std::optional<std::string> StderrLineChannel::try_recv() {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

std::optional<std::string> StderrLineChannel::recv_for(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  ready_.wait_for(lock, limit, [&] { return !lines_.empty() || closed_; });
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

bool StderrLineChannel::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

StderrCollector::~StderrCollector() {
  if (thread_.joinable()) thread_.detach();
}

void StderrCollector::join() {
  if (thread_.joinable()) thread_.join();
}

void for_each_output_line(int fd, std::size_t keep_bytes, const std::function<void(const std::string&)>& on_raw) {
  std::string pending;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\r' || c == '\n') {
        if (!pending.empty()) on_raw(pending);
        pending.clear();
      } else if (pending.size() < keep_bytes) {
        pending += c;
      }
    }
  }
  if (!pending.empty()) on_raw(pending);
}

void read_collector_lines(int fd, const std::function<void(std::string)>& on_line) {
  // Room for blanks that are trimmed afterwards.
  for_each_output_line(fd, 4 * kCollectorMaxLineBytes, [&](const std::string& raw) {
    const std::string text = utf8_lossy(raw);
    const std::string_view kept = utf8_prefix(trim(text), kCollectorMaxLineBytes);
    if (!kept.empty()) on_line(std::string(kept));
  });
}

Outcome<StderrCollector> spawn_stderr_collector(UniqueFd pipe) {
  auto channel = std::make_shared<StderrLineChannel>();
  try {
    std::thread thread([channel, fd = std::make_shared<UniqueFd>(std::move(pipe))] {
      read_collector_lines(fd->get(), [&](std::string line) { channel->send(std::move(line)); });
      fd->reset();
      channel->close();
    });
    return StderrCollector(channel, std::move(thread));
  } catch (const std::system_error&) {
    return fail("failed to spawn the FFmpeg stderr collector thread");
  }
}

std::string collect_stderr_tail(StderrLineChannel* channel) {
  if (!channel) return "";
  std::string out;
  while (auto line = channel->try_recv()) {
    if (!out.empty()) out += '\n';
    out += *line;
  }
  return out;
}

// ---- progress -------------------------------------------------------------------

std::optional<ProgressSample> parse_ffmpeg_progress(std::string_view line) {
  const auto frame_token = token_after(line, "frame=");
  if (!frame_token) return std::nullopt;
  const auto frame = parse_u32(*frame_token);
  if (!frame) return std::nullopt;
  ProgressSample sample{*frame, 0.0f};
  if (const auto fps_token = token_after(line, "fps=")) sample.fps = parse_float(*fps_token).value_or(0.0f);
  return sample;
}

std::optional<ProgressReport> ProgressReader::feed(std::string_view line) {
  line = trim(line);
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view key = trim(line.substr(0, eq));
  const std::string_view value = trim(line.substr(eq + 1));
  if (key == "frame") {
    if (auto f = parse_u32(value)) current_.frame = *f;
  } else if (key == "fps") {
    if (auto f = parse_float(value)) current_.fps = *f;
  } else if (key == "out_time_us" || key == "out_time_ms") {
    std::int64_t us = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), us);
    if (ec == std::errc() && end == value.data() + value.size()) current_.out_time_us = us;
  } else if (key == "speed") {
    std::string_view v = value;
    if (!v.empty() && v.back() == 'x') v.remove_suffix(1);
    double speed = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), speed);
    current_.speed = (ec == std::errc() && end == v.data() + v.size()) ? std::optional<double>(speed) : std::nullopt;
  } else if (key == "progress") {
    ProgressReport report = current_;
    report.ended = value == "end";
    return report;
  }
  return std::nullopt;
}

// ---- payload ----------------------------------------------------------------------

Json float_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

Json to_json_value(const ExportProgress& p) {
  Json out = Json::object();
  out["currentFrame"] = p.current_frame;
  out["totalFrames"] = p.total_frames;
  out["percentage"] = float_json(p.percentage);
  out["stage"] = p.stage;
  out["fps"] = float_json(p.fps);
  out["sessionId"] = p.session_id ? Json(*p.session_id) : Json(nullptr);
  return out;
}

}  // namespace vantelor
