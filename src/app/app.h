#pragma once
// app/: the application context every feature is lent — shared state, the event
// hub, the runtime's threads, the backends and the folder table.
// What the dispatcher lends to every command: the shared state, the event hub,
// the platform backends, the fixed folders and the runtime. Built once at start-up.
#include "config/app_paths.h"
#include "app/app_state.h"
#include "platform/platform.h"
#include "app/runtime.h"
#include "app/event_hub.h"

#include <functional>
#include <memory>

namespace vantelor {

struct ShellState;

struct App {
  AppState& state;
  EventHub& events;
  Platform& platform;
  const AppPaths& paths;
  Runtime& runtime;

  // Hooks run before an exit request ends the process (a capture is stopped, an
  // export's partial file removed); each feature adds its own.
  std::vector<std::function<void()>> before_exit;

  // The window shell's application side: page addresses, tray and terms flags.
  std::shared_ptr<ShellState> shell;
};

}  // namespace vantelor
