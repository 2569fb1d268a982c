#include "platform/shell/shell_backend.h"

namespace vantelor {

std::unique_ptr<ShellBackend> make_chromium_shell_backend(ChromiumShellOptions) { return make_headless_shell_backend(); }

}  // namespace vantelor
