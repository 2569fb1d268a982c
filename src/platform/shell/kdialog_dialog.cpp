// kdialog: KDE's own file dialog, for desktops where that is what the user knows.
// It asks about overwriting by itself.
#include "platform/shell/file_dialog.h"

namespace vantelor {
namespace {

// "Video (*.mp4 *.MP4)", one filter a line.
std::string kdialog_filters(const std::vector<DialogFilter>& filters) {
  std::string all;
  for (const auto& filter : filters) {
    std::string joined;
    for (const auto& p : filter_patterns(filter)) joined += (joined.empty() ? "" : " ") + p;
    if (joined.empty()) continue;
    std::string name = filter.name.empty() ? joined : filter.name;
    for (char& c : name) {
      if (c == '|' || c == '\n') c = '/';  // the old filter syntax's separator; the filters' own
    }
    if (!all.empty()) all += '\n';
    all += name + " (" + joined + ")";
  }
  return all;
}

}  // namespace

std::vector<std::string> kdialog_arguments(const DialogOptions& options, const DialogStart& start) {
  std::vector<std::string> args;
  if (!options.title.empty()) args.insert(args.end(), {"--title", options.title});
  if (options.parent_window) args.insert(args.end(), {"--attach", std::to_string(options.parent_window)});
  std::string where = start.folder.string();
  if (where.empty()) where = ".";
  if (options.directory) {
    args.insert(args.end(), {"--getexistingdirectory", where});
    return args;
  }
  if (options.save) {
    args.insert(args.end(), {"--getsavefilename", (start.folder / start.name).string()});
  } else {
    if (options.multiple) args.insert(args.end(), {"--multiple", "--separate-output"});
    args.insert(args.end(), {"--getopenfilename", where});
  }
  if (auto filters = kdialog_filters(options.filters); !filters.empty()) args.push_back(filters);
  return args;
}

}  // namespace vantelor
