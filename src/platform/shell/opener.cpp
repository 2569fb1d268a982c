#include "platform/shell/opener.h"
#include "base/os_error.h"

#include <filesystem>

namespace vantelor {

ShellResult Opener::open(const std::string& target) {
  auto started = programs_.start("xdg-open", {target});
  if (!started) return started.error();
  return std::nullopt;
}

ShellResult Opener::reveal(const std::string& path) {
  // The call answers at once when a file manager serves it; without one it fails,
  // and the folder is opened instead.
  // The argument is a GVariant text: a quote or backslash in the path must not end it.
  std::string uri = "file://";
  for (char c : path) {
    if (c == '\\' || c == '\'') uri += '\\';
    uri += c;
  }
  const ProbeResult call = run_probe("gdbus",
                                     {"call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                                      "/org/freedesktop/FileManager1", "--method",
                                      "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""},
                                     probe_options(std::chrono::seconds(5)));
  if (call.started() && !call.timed_out && call.exit.success()) return std::nullopt;
  return open(std::filesystem::path(path).parent_path().string());
}

}  // namespace vantelor
