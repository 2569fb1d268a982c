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
// xdg-open gives up within seconds when nothing handles the path (it tries a list
// of browsers first); past this it is running the handler it found.
constexpr std::chrono::milliseconds kOpenerVerdict{10000};

// gdbus says why on its error output: "Error: GDBus.Error:<name>: <message>".
std::string gdbus_reason(const ProbeResult& run) {
  std::string line = run.err.substr(0, run.err.find('\n'));
  for (const std::string_view prefix : {"Error: ", "GDBus.Error:"}) {
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
  }
  if (run.err.find("GDBus.Error:") != std::string::npos) {
    if (const auto colon = line.find(": "); colon != std::string::npos) line.erase(0, colon + 2);
  }
  return line.empty() ? run.exit.text(ExitTextForm::PlainStatus) : line;
}

class SystemOpener final : public FileOpener {
 public:
  Status launch_detached(const std::vector<std::string>& argv) override {
    auto started = programs_.start(argv.front(), {argv.begin() + 1, argv.end()});
    if (!started) return fail(started.error());
    return done();
  }
  Status launch_watched(const std::vector<std::string>& argv) override {
    auto started = programs_.start_watched(argv.front(), {argv.begin() + 1, argv.end()}, kOpenerVerdict);
    if (!started) return fail(started.error());
    if (*started && !(*started)->success()) return fail((*started)->text(ExitTextForm::PlainStatus));
    return done();
  }
  Status run_to_end(const std::vector<std::string>& argv) override {
    std::vector<std::string> args(argv.begin() + 1, argv.end());
    const ProbeResult run = run_probe(argv.front(), args, probe_options(kShowItemsLimit));
    if (!run.started()) return fail(run.spawn_error);
    if (run.timed_out) return fail("timed out");
    if (!run.exit.success()) return fail(gdbus_reason(run));
    return done();
  }

 private:
  OpenedPrograms programs_;  // the user's programs: reaped when done, never ended by us
};

class RecordingOpener final : public FileOpener {
 public:
  explicit RecordingOpener(std::string file) : file_(std::move(file)) {}
  Status launch_detached(const std::vector<std::string>& argv) override { return record(argv); }
  Status launch_watched(const std::vector<std::string>& argv) override { return record(argv); }
  Status run_to_end(const std::vector<std::string>& argv) override { return record(argv); }

 private:
  Status record(const std::vector<std::string>& argv) {
    std::lock_guard lock(mutex_);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << nlohmann::json{{"argv", argv}}.dump() << '\n';
    if (!out) return fail("cannot write " + file_);
    LOG_INFO("Opener stand-in recorded: {}", argv.front());
    return done();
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

Status open_with_default_handler(FileOpener& opener, const std::string& target) {
  return opener.launch_detached({"xdg-open", target});
}

Status show_in_file_manager(FileOpener& opener, const std::string& item, const std::string& folder) {
  const Status shown =
      opener.run_to_end({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1", "--object-path",
                         "/org/freedesktop/FileManager1", "--method", "org.freedesktop.FileManager1.ShowItems",
                         "['" + file_uri(item) + "']", "''"});
  if (shown) return done();
  LOG_WARN("File manager could not show {} ({}); opening {}", item, shown.error(), folder);
  const Status opened = opener.launch_watched({"xdg-open", folder});
  if (opened) return done();
  // The bus's and the opener's own words help whoever reads the log, not the user,
  // who is told what to install instead.
  LOG_ERROR("{} (file manager: {}; xdg-open: {})", kNoFolderOpener, shown.error(), opened.error());
  return fail(kNoFolderOpener);
}

Status reveal_with_file_manager(FileOpener& opener, const std::string& absolute_path) {
  return show_in_file_manager(opener, absolute_path, std::filesystem::path(absolute_path).parent_path().string());
}

}  // namespace vantelor
