#include "platform/shell/work_area.h"

#include <algorithm>

namespace vantelor {

ScreenArea usable_area(const ScreenArea& monitor, const std::optional<ScreenArea>& work_area) {
  if (!work_area) return monitor;
  const int left = std::max(monitor.origin.x, work_area->origin.x);
  const int top = std::max(monitor.origin.y, work_area->origin.y);
  const int right = std::min(monitor.origin.x + monitor.size.width, work_area->origin.x + work_area->size.width);
  const int bottom = std::min(monitor.origin.y + monitor.size.height, work_area->origin.y + work_area->size.height);
  if (right <= left || bottom <= top) return monitor;
  return {{left, top}, {right - left, bottom - top}};
}

WindowPosition keep_inside(WindowPosition position, WindowSize size, const ScreenArea& area) {
  const auto axis = [](int at, int length, int start, int room) {
    return std::max(start, std::min(at, start + room - length));
  };
  return {axis(position.x, size.width, area.origin.x, area.size.width),
          axis(position.y, size.height, area.origin.y, area.size.height)};
}

}  // namespace vantelor
