#pragma once
// The opener of addresses, files and folders: a web address or path opened with the
// desktop's default handler (xdg-open), or a file shown selected in the file manager
// (FileManager1's ShowItems over D-Bus, else its folder opened with xdg-open, which
// is watched long enough to hear it find no handler). Addresses and paths
// arrive checked by the caller; every child gets an argument vector, never a shell
// line. The children are the user's programs: reaped when done, never ended by us.
//
// The recording stand-in writes each launch it would make to a file instead, one
// JSON line {"argv":[...]}, so tests see exactly what would run.
#include "platform/shell/shell_backend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantelor {

class FileOpener {
 public:
  virtual ~FileOpener() = default;
  // A program that may keep running (a video player) and is never waited for.
  virtual Status launch_detached(const std::vector<std::string>& argv) = 0;
  // The same, watched for a few seconds: a failure it reports by then is the answer;
  // one still running afterwards has started whatever it opens.
  virtual Status launch_watched(const std::vector<std::string>& argv) = 0;
  // A short call whose exit status decides what happens next.
  virtual Status run_to_end(const std::vector<std::string>& argv) = 0;
};

// With a record file, the stand-in; else the real launcher.
std::unique_ptr<FileOpener> make_file_opener(const std::optional<std::string>& record_file);

// An address or an absolute path.
Status open_with_default_handler(FileOpener& opener, const std::string& target);
// Shows `item` selected in the file manager where one answers on the session bus,
// else opens `folder`; when neither works, the error is kNoFolderOpener and the log
// says why each failed.
Status show_in_file_manager(FileOpener& opener, const std::string& item, const std::string& folder);
// A file or folder shown in the folder that holds it.
Status reveal_with_file_manager(FileOpener& opener, const std::string& absolute_path);

// The start of the error when neither the file manager nor the opener showed anything.
inline constexpr const char* kNoFolderOpener = "No file manager or folder opener is available";

// "file://" and the path with everything but unreserved characters and "/" encoded,
// so the URI is also safe inside a quoted D-Bus argument.
std::string file_uri(const std::string& absolute_path);

}  // namespace vantelor
