// Reading one control's value off several selected segments, writing a change
// back to each of them, and the small formats the panels show.
//
//   commonValue, CommonValue, updateSelected, formatTimecode, percent
export interface CommonValue<T> {
  mixed: boolean;
  // The first segment's value; undefined with nothing selected.
  value: T | undefined;
}

// Values are compared by their JSON text, so records compare by content.
export function commonValue<S, T>(segments: readonly S[], pick: (s: S) => T): CommonValue<T> {
  if (segments.length === 0) return { mixed: false, value: undefined };
  const first = pick(segments[0]!);
  const key = JSON.stringify(first);
  const mixed = segments.some((s) => JSON.stringify(pick(s)) !== key);
  return { mixed, value: first };
}

// Replaces each segment whose id is selected with `change` applied to it.
export function updateSelected<S extends { id: string }>(list: readonly S[], ids: readonly string[], change: (s: S) => S): S[] {
  const chosen = new Set(ids);
  return list.map((s) => (chosen.has(s.id) ? change(s) : s));
}

// Minutes, then seconds with two decimals padded to five characters.
export function formatTimecode(seconds: number): string {
  const s = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  let minutes = Math.floor(s / 60);
  let rest = (s - minutes * 60).toFixed(2);
  // 59.999 rounds up to "60.00": carry it into the minutes.
  if (Number(rest) >= 60) {
    minutes += 1;
    rest = '0.00';
  }
  return `${minutes}:${rest.padStart(5, '0')}`;
}

export const percent = (fraction: number) => `${Math.round(fraction * 100)}%`;
