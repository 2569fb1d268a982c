#include "process/stray_processes.h"

#include "base/regular_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// A process can end while its arguments are read: the read then fails ("No such
// process"), which counts as no match rather than an error, since it is gone.
bool has_argument(const fs::path& cmdline, const std::string& argument) {
  constexpr std::size_t kArgumentsLimit = 1 << 20;
  const auto read = read_regular_file(cmdline, kArgumentsLimit);
  if (!read) return false;
  const std::string& text = *read;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, end - start, argument) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A zombie has ended already; only its parent can clear it.
bool alive(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

}  // namespace

std::vector<pid_t> processes_with_argument(const std::string& argument) {
  std::vector<pid_t> found;
  const pid_t self = ::getpid();
  const uid_t uid = ::getuid();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
      continue;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    struct stat st {};
    if (pid == self || ::stat(entry.path().c_str(), &st) != 0 || st.st_uid != uid) continue;
    if (has_argument(entry.path() / "cmdline", argument) && alive(pid)) found.push_back(pid);
  }
  return found;
}

std::size_t end_processes_with_argument(const std::string& argument, std::chrono::milliseconds grace) {
  const auto found = processes_with_argument(argument);
  for (pid_t pid : found) ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (std::chrono::steady_clock::now() < deadline) {
    bool any = false;
    for (pid_t pid : found) any = any || alive(pid);
    if (!any) return found.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (pid_t pid : processes_with_argument(argument)) ::kill(pid, SIGKILL);
  return found.size();
}

}  // namespace vantelor
