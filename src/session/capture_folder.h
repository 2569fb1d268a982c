#pragma once
// A capture folder, reached from the recordings root by its id, as every command
// that reads or writes in it must reach it: the folder itself, never a link in its
// place (which would lead the command's files out of the root), and its files only
// when they are regular ones (a FIFO handed to FFmpeg or ffprobe would hold the run
// for good).
#include "base/outcome.h"
#include "base/unique_fd.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantelor {

// The folder opened beneath the root, so what follows may work on the descriptor
// and a link swapped in later leads nowhere. An invalid descriptor when nothing of
// that name is there; the failure "Failed to open recording folder: " + the reason
// for a link or anything else that is not a folder.
Outcome<UniqueFd> open_capture_folder(const std::filesystem::path& root, std::string_view id);

// root/id/name, for a command that hands it on by name: the folder is checked as
// above and the file must be a regular one. Fails with "Recording not found: " + id
// when the folder or the file is missing, else with the reason.
Outcome<std::filesystem::path> capture_file(const std::filesystem::path& root, std::string_view id,
                                            std::string_view name);

// A capture folder held open from the moment it was checked. The paths it hands
// out name the folder through its descriptor ("/proc/self/fd/N/..."), which the
// kernel resolves through the open folder and not through root/id again: a link
// swapped in for the folder later leads none of the command's reads, writes,
// renames or removals out of the root. FFmpeg and ffprobe given such a path
// inherit the descriptor under the same number (process/child_process.cpp), so
// the path means the same folder to them.
class CaptureFolder {
 public:
  // Fails with "Recording not found: " + id when nothing of that name is there,
  // else as open_capture_folder.
  static Outcome<CaptureFolder> open(const std::filesystem::path& root, std::string_view id);
  // The same, with nothing when there is no folder of that name.
  static Outcome<std::optional<CaptureFolder>> open_if_present(const std::filesystem::path& root,
                                                               std::string_view id);

  int fd() const { return fd_.get(); }
  // The folder through its descriptor, for every operation of the command.
  const std::filesystem::path& path() const { return through_; }
  std::filesystem::path file(std::string_view name) const { return through_ / std::string(name); }
  // root/id: what answers and log lines show the user.
  const std::filesystem::path& shown() const { return shown_; }
  // A path below path() as the user knows it (below shown()); others unchanged.
  std::filesystem::path shown_path(const std::filesystem::path& p) const;
  // A regular file of the folder, by the path through the descriptor; "Recording
  // not found: " + id when it is missing.
  Outcome<std::filesystem::path> regular_file(std::string_view name) const;
  // Whether root/id, opened again with no link followed, is still this folder: a
  // command that finds it was moved or swapped meanwhile fails.
  Status still_in_place() const;

 private:
  CaptureFolder(UniqueFd fd, std::filesystem::path root, std::string id);
  UniqueFd fd_;
  std::filesystem::path root_;
  std::string id_;
  std::filesystem::path shown_;
  std::filesystem::path through_;
};

// "/proc/self/fd/N": the open folder `fd` as a path.
std::filesystem::path descriptor_path(int fd);

}  // namespace vantelor
