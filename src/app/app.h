#pragma once
// app/: the application context every feature is lent — shared state, the event
// hub, the runtime's threads, the backends and the folder table.
// What the dispatcher lends to every command: the shared state, the event hub,
// the platform backends, the fixed folders and the runtime. Built once at start-up.
// Only declared here: a file includes the parts it uses (app/app_state.h,
// app/event_hub.h, app/runtime.h, platform/platform.h, config/app_paths.h).
#include <functional>
#include <memory>
#include <vector>

namespace vantelor {

struct AppPaths;
struct AppState;
class EventHub;
struct Platform;
class Runtime;
struct ShellState;

struct App {
  AppState& state;
  EventHub& events;
  Platform& platform;
  const AppPaths& paths;
  Runtime& runtime;

  // Hooks run before an exit request ends the process (a capture is stopped, an
  // export's partial file removed); each feature adds its own.
  std::vector<std::function<void()>> before_exit{};

  // The window shell's application side: page addresses, tray and terms flags.
  std::shared_ptr<ShellState> shell{};
};

}  // namespace vantelor
