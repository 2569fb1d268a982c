// zenity's file selection: GTK's own file chooser, with its location field, its
// filters and its overwrite question.
#include "platform/shell/file_dialog.h"

namespace vantelor {
namespace {

// zenity splits a filter at '|' into its name and its patterns.
std::string zenity_filter(const DialogFilter& filter) {
  const std::vector<std::string> patterns = filter_patterns(filter);
  if (patterns.empty()) return {};
  std::string joined;
  for (const auto& p : patterns) joined += (joined.empty() ? "" : " ") + p;
  std::string name = filter.name.empty() ? joined : filter.name;
  for (char& c : name) {
    if (c == '|') c = '/';
  }
  return name + " | " + joined;
}

}  // namespace

std::vector<std::string> zenity_arguments(const DialogOptions& options, const DialogStart& start) {
  std::vector<std::string> args{"--file-selection"};
  if (!options.title.empty()) args.push_back("--title=" + options.title);
  if (options.save) {
    args.insert(args.end(), {"--save", "--confirm-overwrite"});
  } else if (options.multiple) {
    args.insert(args.end(), {"--multiple", "--separator=\n"});
  }
  if (options.directory) args.push_back("--directory");
  if (!start.folder.empty()) {
    // A trailing slash opens the folder; a name after it is offered (save) or
    // selected (open).
    std::string where = start.folder.string();
    if (where.back() != '/') where += '/';
    if (options.save) where += start.name;
    args.push_back("--filename=" + where);
  }
  if (!options.directory) {
    for (const auto& filter : options.filters) {
      if (auto f = zenity_filter(filter); !f.empty()) args.push_back("--file-filter=" + f);
    }
  }
  if (options.parent_window) {
    args.push_back("--attach=" + std::to_string(options.parent_window));
    args.push_back("--modal");
  }
  return args;
}

}  // namespace vantelor
