#pragma once
// Run, window and second-instance events: closing windows never ends the process,
// closing a secondary window brings the main window back, and a second launch
// brings the main window forward. All run on the shell queue, with the window
// commands.
#include "platform/shell/shell_backend.h"
#include "platform/shell/single_instance.h"

#include <optional>

namespace vantelor {

struct App;

void on_window_event(App& app, const ShellWindowPtr& window, WindowEvent& event);
// An exit request; without a code it is refused and the process stays in the tray.
void on_run_event_exit_requested(App& app, std::optional<int> code);
void on_second_instance(App& app, const SecondLaunch& launch);

// The one way out: the before-exit hooks run (a capture stopped, an export's
// partial file removed), then the event loop ends with the code.
void request_exit(App& app, int code);
// The same way out, after which start-up runs the program again in this process
// (same arguments and environment), once the port and the socket are free.
void request_restart(App& app);

// ["a", "b"] with backslashes and quotes escaped.
std::string debug_list(const std::vector<std::string>& items);

// The host that connects a shell backend to these handlers on the shell queue.
ShellHost make_shell_host(App& app);

}  // namespace vantelor
