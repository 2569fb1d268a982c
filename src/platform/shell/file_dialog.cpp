#include "platform/shell/file_dialog.h"

#include "base/logger.h"
#include "config/app_paths.h"
#include "platform/shell/dbus_connection.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// A dialog waits on a person, who may leave it open over lunch; the limit only
// keeps a hung program from holding a worker for ever.
constexpr auto kDialogLimit = std::chrono::hours(24);

bool names_kde(const std::string& desktops) {
  std::stringstream list(desktops);
  for (std::string entry; std::getline(list, entry, ':');) {
    if (entry == "KDE") return true;
  }
  return false;
}

bool is_folder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string last_line(const std::string& text) {
  std::string line;
  std::stringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find_first_not_of(" \t\r") != std::string::npos) line = l;
  }
  return line;
}

}  // namespace

DialogDesktop DialogDesktop::from_environment() {
  DialogDesktop d;
  d.bus_address = dbus::session_bus_address();
  d.zenity = search_path("zenity");
  d.kdialog = search_path("kdialog");
  d.kde = names_kde(env_text("XDG_CURRENT_DESKTOP").value_or(""));
  const auto set = [](const char* name) { return !env_text(name).value_or("").empty(); };
  d.graphical = set("DISPLAY") || set("WAYLAND_DISPLAY");
  return d;
}

std::optional<DialogProgram> dialog_program_for(const DialogDesktop& desktop) {
  if (!desktop.graphical) return std::nullopt;
  if (desktop.kde && desktop.kdialog) return DialogProgram::Kdialog;
  if (desktop.zenity) return DialogProgram::Zenity;
  if (desktop.kdialog) return DialogProgram::Kdialog;
  return std::nullopt;
}

std::string no_dialog_text(const DialogDesktop& desktop) {
  const char* program = desktop.kde ? "kdialog" : "zenity";
  return std::string(kNoFileDialog) + ". Install " + program + " (Debian: apt install " + program + ")";
}

DialogStart dialog_start(const DialogOptions& options, const fs::path& last_folder) {
  fs::path base = last_folder;
  if (base.empty() || !is_folder(base)) base = home_dir().value_or(fs::path());
  DialogStart start{base, {}};
  if (options.default_path.empty()) return start;
  const fs::path given = fs::path(options.default_path).is_absolute() ? fs::path(options.default_path)
                                                                       : base / options.default_path;
  if (is_folder(given) || options.default_path.back() == '/') {
    start.folder = given;
  } else {
    start.folder = given.parent_path();
    start.name = given.filename().string();
  }
  // A folder that is not there would leave each program somewhere else of its own
  // choosing: the user's home is at least predictable.
  if (!is_folder(start.folder)) start.folder = base;
  return start;
}

std::vector<std::string> filter_patterns(const DialogFilter& filter) {
  std::vector<std::string> patterns;
  const auto add = [&](const std::string& p) {
    if (std::find(patterns.begin(), patterns.end(), p) == patterns.end()) patterns.push_back(p);
  };
  for (std::string ext : filter.extensions) {
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    // Characters that end a pattern or a filter in one of the programs' syntaxes.
    if (ext.empty() || ext.find_first_of(" \t\n|/()") != std::string::npos) continue;
    if (ext == "*") {
      add("*");
      continue;
    }
    std::string lower = ext, upper = ext;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    add("*." + lower);
    add("*." + upper);
  }
  return patterns;
}

DialogAnswer run_dialog_program(const fs::path& program, const std::vector<std::string>& args,
                                const std::atomic<bool>& stop) {
  const std::string name = program.filename().string();
  ProbeOptions options = probe_options(std::chrono::duration_cast<std::chrono::milliseconds>(kDialogLimit));
  options.stop = &stop;
  const ProbeResult run = run_probe(program, args, options);
  if (!run.started()) return DialogAnswer::failed(name + " could not start: " + run.spawn_error);
  if (run.stopped || run.timed_out) return DialogAnswer::cancelled();
  const std::string said = last_line(run.err);
  // GTK programs exit 1, as for a cancel, when they can't reach the display.
  if (run.exit.code == 1 && said.find("cannot open display") != std::string::npos) {
    return DialogAnswer::failed(name + ": " + said);
  }
  if (run.exit.code == 1) return DialogAnswer::cancelled();
  if (!run.exit.success()) {
    return DialogAnswer::failed(name + " failed (" + run.exit.describe() + ")" + (said.empty() ? "" : ": " + said));
  }
  std::vector<std::string> paths;
  std::stringstream out(run.out);
  for (std::string line; std::getline(out, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  if (paths.empty()) return DialogAnswer::cancelled();
  return DialogAnswer::chosen(std::move(paths));
}

DialogAnswer NativeFileDialogs::show(const DialogOptions& options) {
  if (stopped_) return DialogAnswer::cancelled();
  const DialogDesktop desktop = DialogDesktop::from_environment();
  const DialogStart start = dialog_start(options, last_folder());
  std::optional<DialogAnswer> answer;
  if (desktop.bus_address) answer = portal_file_dialog(*desktop.bus_address, options, start, stopped_);
  if (!answer) {
    if (auto program = dialog_program_for(desktop)) {
      const bool zenity = *program == DialogProgram::Zenity;
      LOG_INFO("[SHELL] File dialog through {}", zenity ? "zenity" : "kdialog");
      answer = run_dialog_program(zenity ? *desktop.zenity : *desktop.kdialog,
                                  zenity ? zenity_arguments(options, start) : kdialog_arguments(options, start),
                                  stopped_);
    } else {
      answer = DialogAnswer::failed(no_dialog_text(desktop));
    }
  }
  if (answer->failure()) LOG_WARN("[SHELL] File dialog: {}", answer->error);
  remember(*answer, options.directory);
  return *answer;
}

fs::path NativeFileDialogs::last_folder() {
  std::lock_guard lock(mutex_);
  return last_folder_;
}

void NativeFileDialogs::remember(const DialogAnswer& answer, bool directory) {
  if (!answer.paths || answer.paths->empty()) return;
  const fs::path first(answer.paths->front());
  std::lock_guard lock(mutex_);
  last_folder_ = directory ? first : first.parent_path();
}

}  // namespace vantelor
