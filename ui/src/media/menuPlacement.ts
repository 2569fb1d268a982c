// Where a device menu goes in a small window: below its trigger when it fits,
// else moved up until it does, and never past the window's edges (nor under the
// title bar). A menu taller than the window scrolls inside the room there is.
export interface MenuRoom {
  triggerTop: number;
  triggerBottom: number;
  menuHeight: number;  // the menu's full height, every item shown
  windowHeight: number;
  topInset: number;  // the title bar's strip at the top
  margin: number;
  gap: number;
}

export interface MenuPlacement {
  top: number;
  maxHeight: number;
}

export function placeMenu(r: MenuRoom): MenuPlacement {
  const lowest = r.windowHeight - r.margin;
  const highest = r.topInset + r.margin;
  const maxHeight = Math.max(0, lowest - highest);
  const height = Math.min(r.menuHeight, maxHeight);
  const below = r.triggerBottom + r.gap;
  const above = r.triggerTop - r.gap - height;
  let top: number;
  if (below + height <= lowest) top = below;
  else if (above >= highest) top = above;
  else top = lowest - height;
  return { top: Math.max(highest, top), maxHeight };
}
