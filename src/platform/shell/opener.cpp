#include "platform/shell/opener.h"
#include "base/os_error.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace vantelor {

ShellResult spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::string("no program");
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) return os_error_text(rc);
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return std::nullopt;
}

ShellResult xdg_open(const std::string& target) { return spawn_detached({"xdg-open", target}); }

ShellResult reveal_in_file_manager(const std::string& path) {
  const std::string uri = "file://" + path;
  auto error = spawn_detached({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                               "--object-path", "/org/freedesktop/FileManager1", "--method",
                               "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""});
  if (!error) return std::nullopt;
  return xdg_open(std::filesystem::path(path).parent_path().string());
}

}  // namespace vantelor
