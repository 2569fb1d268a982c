#include "platform/shell/opener.h"

#include "base/logger.h"
#include "base/url_codec.h"
#include "process/child_process.h"
#include "process/opened_programs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace vantelor {

namespace {

// A D-Bus activation may have to start the file manager first.
constexpr std::chrono::milliseconds kShowItemsLimit{8000};

class SystemOpener final : public FileOpener {
 public:
  ShellResult launch_detached(const std::vector<std::string>& argv) override {
    auto started = programs_.start(argv.front(), {argv.begin() + 1, argv.end()});
    if (!started) return started.error();
    return std::nullopt;
  }
  ShellResult run_to_end(const std::vector<std::string>& argv) override {
    std::vector<std::string> args(argv.begin() + 1, argv.end());
    const ProbeResult run = run_probe(argv.front(), args, probe_options(kShowItemsLimit));
    if (!run.started()) return run.spawn_error;
    if (run.timed_out) return std::string("timed out");
    if (!run.exit.success()) return run.exit.describe();
    return std::nullopt;
  }

 private:
  OpenedPrograms programs_;  // the user's programs: reaped when done, never ended by us
};

class RecordingOpener final : public FileOpener {
 public:
  explicit RecordingOpener(std::string file) : file_(std::move(file)) {}
  ShellResult launch_detached(const std::vector<std::string>& argv) override { return record(argv); }
  ShellResult run_to_end(const std::vector<std::string>& argv) override { return record(argv); }

 private:
  ShellResult record(const std::vector<std::string>& argv) {
    std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << nlohmann::json{{"argv", argv}}.dump() << '\n';
    if (!out) return "cannot write " + file_;
    LOG_INFO("Opener stand-in recorded: {}", argv.front());
    return std::nullopt;
  }
  std::mutex mutex_;
  std::string file_;
};

}  // namespace

std::unique_ptr<FileOpener> make_file_opener(const std::optional<std::string>& record_file) {
  if (record_file && !record_file->empty()) return std::make_unique<RecordingOpener>(*record_file);
  return std::make_unique<SystemOpener>();
}

std::string file_uri(const std::string& absolute_path) {
  std::string out = "file://";
  std::string_view rest = absolute_path;
  for (;;) {
    const auto slash = rest.find('/');
    out += percent_encode(rest.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    out += '/';
    rest.remove_prefix(slash + 1);
  }
}

ShellResult open_with_default_handler(FileOpener& opener, const std::string& target) {
  return opener.launch_detached({"xdg-open", target});
}

ShellResult reveal_with_file_manager(FileOpener& opener, const std::string& absolute_path) {
  const ShellResult shown =
      opener.run_to_end({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                         "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
                         "['" + file_uri(absolute_path) + "']", "''"});
  if (!shown) return std::nullopt;
  LOG_WARN("File manager could not show {} ({}); opening its folder", absolute_path, *shown);
  return opener.launch_detached({"xdg-open", std::filesystem::path(absolute_path).parent_path().string()});
}

}  // namespace vantelor
