#pragma once
// Opening addresses and files with the desktop's default handler. The child gets
// an argument vector, never a shell line, and is reaped on its own thread.
#include "platform/shell/shell_backend.h"

namespace vantelor {

// Starts `program args...` detached; the error text when it cannot start.
ShellResult spawn_detached(const std::vector<std::string>& argv);

ShellResult xdg_open(const std::string& target);
// The file manager's "show item" call, falling back to opening the folder.
ShellResult reveal_in_file_manager(const std::string& path);

}  // namespace vantelor
