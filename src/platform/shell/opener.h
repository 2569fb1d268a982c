#pragma once
// Opening addresses and files with the desktop's default handler, and showing a
// file in the file manager. Children get an argument vector, never a shell line;
// they are the user's programs, so they are reaped when done and never ended by
// the core.
#include "platform/shell/shell_backend.h"
#include "process/opened_programs.h"

namespace vantelor {

class Opener {
 public:
  ShellResult open(const std::string& target);
  // The file manager's "show item" call, falling back to opening the folder.
  ShellResult reveal(const std::string& path);

 private:
  OpenedPrograms programs_;
};

}  // namespace vantelor
