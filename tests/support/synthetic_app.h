#pragma once
// The core's state on the synthetic platform with a headless shell: enough to
// run a command body in a unit test without a desktop.
#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "config/app_paths.h"
#include "platform/platform.h"

namespace vantelor::test {

struct SyntheticApp {
  AppState state{"/tmp/vantelor-test-root"};
  EventHub events;
  Platform platform = make_platform({PlatformKind::Synthetic, ShellKind::Headless});
  AppPaths paths{};
  Runtime runtime;
  App app{state, events, platform, paths, runtime, {}};
};

}  // namespace vantelor::test
