#include "support/private_session_bus.h"

#include <poll.h>

#include <chrono>

namespace vantelor::test {

PrivateSessionBus::PrivateSessionBus() {
  ChildSpec child;
  child.program = "dbus-daemon";
  child.args = {"--session", "--nofork", "--print-address=1"};
  child.capture_stderr = false;
  auto started = ChildProcess::spawn(child);
  if (!started) {
    error_ = "dbus-daemon did not start: " + started.error();
    return;
  }
  daemon_.emplace(std::move(*started));
  // The daemon prints its address once it listens.
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd fd{daemon_->stdout_fd(), POLLIN, 0};
    if (::poll(&fd, 1, 200) <= 0) continue;
    char buffer[512];
    const long n = daemon_->read_stdout(buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  if (line.find('\n') == std::string::npos) {
    error_ = "dbus-daemon printed no address";
    return;
  }
  address_ = line.substr(0, line.find('\n'));
}

}  // namespace vantelor::test
