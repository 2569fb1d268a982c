// Where the playhead goes when the timeline shrinks under it (its last segment
// deleted, a ripple that shortened the edit): a playhead left past the new end
// comes back onto the last moment that still shows a frame, so the clock never
// reads more than the length and the preview is not left on an empty canvas.
//
//   playheadWithin, END_INSET
export const END_INSET = 0.001;

// The time to move the playhead to, or null where it already lies within.
export function playheadWithin(time: number, timelineEnd: number): number | null {
  if (!Number.isFinite(time) || time < 0) return 0;
  const end = Number.isFinite(timelineEnd) && timelineEnd > 0 ? timelineEnd : 0;
  if (time <= end) return null;
  return Math.max(0, end - END_INSET);
}
