#include "base/os_error.h"
#include "platform/shell/single_instance.h"

#include "base/logger.h"

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cstdlib>
#include <cstring>

namespace vantelor {
namespace {

constexpr const char* kIdentifier = "app.vantelor";
constexpr std::size_t kMaxMessage = 1 << 20;

bool fill_address(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool write_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The session's runtime folder is the user's own. Without one, the shared
// temporary folder gets a folder of this user's, made 0700; one found there that
// is a link, someone else's or open to others is not used, since whoever can
// reach into it could listen in our place or remove our socket.
std::optional<std::string> private_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime);
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  const std::string dir = (temp / ("vantelor-" + std::to_string(::getuid()))).string();
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    LOG_WARN("[SingleInstance] Cannot make the folder {}: {}", dir, os_error_text(errno));
    return std::nullopt;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    LOG_WARN("[SingleInstance] {} is not a private folder of this user; running without a single-instance socket", dir);
    return std::nullopt;
  }
  return dir;
}

}  // namespace

std::optional<std::string> SingleInstance::socket_path() {
  auto dir = private_folder();
  if (!dir) return std::nullopt;
  return *dir + "/" + kIdentifier + ".sock";
}

bool SingleInstance::hand_over(const SecondLaunch& launch) {
  const auto path = socket_path();
  sockaddr_un addr;
  if (!path || !fill_address(*path, addr)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return false;
  }
  // The arguments and folder go only to a process of this user.
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
    LOG_WARN("[SingleInstance] The listener on {} is not this user's (uid {}); not handing over", *path, cred.uid);
    ::close(fd);
    return false;
  }
  const std::string message = nlohmann::json{{"args", launch.args}, {"cwd", launch.cwd}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const bool ok = write_all(fd, message);
  ::shutdown(fd, SHUT_WR);
  // Wait for the running process to read it, so a quick exit loses nothing.
  char byte;
  while (::read(fd, &byte, 1) > 0) {
  }
  ::close(fd);
  if (ok) LOG_INFO("Another instance is running; handed over");
  return ok;
}

std::unique_ptr<SingleInstance> SingleInstance::listen(Handler handler) {
  const auto private_path = socket_path();
  if (!private_path) return nullptr;
  const std::string& path = *private_path;
  sockaddr_un addr;
  if (!fill_address(path, addr)) {
    LOG_WARN("[SingleInstance] Socket path too long: {}", path);
    return nullptr;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // Nobody answered on it (hand_over failed), so a file left there is stale.
  ::unlink(path.c_str());
  const mode_t old_mask = ::umask(0077);
  const int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old_mask);
  if (rc != 0 || ::listen(fd, 8) != 0) {
    LOG_WARN("[SingleInstance] Cannot listen on {}: {}", path, os_error_text(errno));
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, path, std::move(handler)));
}

SingleInstance::SingleInstance(int fd, std::string path, Handler handler)
    : fd_(fd), path_(std::move(path)), handler_(std::move(handler)) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { serve(); });
}

SingleInstance::~SingleInstance() {
  if (wake_[1] >= 0) {
    char b = 1;
    (void)!::write(wake_[1], &b, 1);
  }
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  if (wake_[0] >= 0) ::close(wake_[0]);
  if (wake_[1] >= 0) ::close(wake_[1]);
  ::unlink(path_.c_str());
}

void SingleInstance::serve() {
  while (true) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int n = ::poll(fds, wake_[0] >= 0 ? 2 : 1, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN)) return;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Only the same user may hand arguments over.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
      ::close(client);
      continue;
    }
    timeval timeout{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string message;
    char buf[4096];
    while (message.size() < kMaxMessage) {
      const ssize_t r = ::read(client, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      message.append(buf, static_cast<std::size_t>(r));
    }
    ::close(client);
    auto parsed = nlohmann::json::parse(message, nullptr, false);
    if (!parsed.is_object()) continue;
    SecondLaunch launch;
    if (auto it = parsed.find("args"); it != parsed.end() && it->is_array()) {
      for (auto& a : *it) {
        if (a.is_string()) launch.args.push_back(a.get<std::string>());
      }
    }
    if (auto it = parsed.find("cwd"); it != parsed.end() && it->is_string()) launch.cwd = it->get<std::string>();
    handler_(std::move(launch));
  }
}

}  // namespace vantelor
