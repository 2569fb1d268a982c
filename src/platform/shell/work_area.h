#pragma once
// The part of the screen the desktop leaves to windows: the primary monitor less
// what its panels reserve. Windows the core places go inside it, so a panel never
// covers a title bar or its close button.
#include "platform/shell/shell_backend.h"

#include <optional>

namespace vantelor {

struct ScreenArea {
  WindowPosition origin;
  WindowSize size;
  bool operator==(const ScreenArea&) const = default;
};

// The monitor cut to the window manager's work area (which spans every monitor
// and leaves out panels' strips); the monitor whole where the desktop names no
// work area or one that misses it.
ScreenArea usable_area(const ScreenArea& monitor, const std::optional<ScreenArea>& work_area);

// The position moved as little as it takes to bring a window of this size inside
// the area; one larger than the area keeps its top-left corner in it.
WindowPosition keep_inside(WindowPosition position, WindowSize size, const ScreenArea& area);

}  // namespace vantelor
