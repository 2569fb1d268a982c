// The text panel's edits: style and transition changes merged into each
// selected text segment, the style copy from the segment before, and the
// colour a colour input can show for a stored background.
//
//   TEXT_POSITIONS, TEXT_TRANSITIONS, mergeTextChange, copyStyleFromPrevious
//   previousTextSegment, colorInputValue
import type { TextStyle, TextTransition, TimelineTextSegment } from '../timeline/types';
import { updateSelected } from './panelValues';

export const TEXT_POSITIONS = [
  'top-left', 'top-center', 'top-right', 'center-left', 'center', 'center-right', 'bottom-left', 'bottom-center', 'bottom-right',
] as const;

export const TEXT_TRANSITIONS = ['none', 'fade', 'slide-up', 'slide-down', 'scale'] as const;

export interface TextChange {
  fields?: Partial<Pick<TimelineTextSegment, 'enabled' | 'content' | 'position'>>;
  style?: Partial<TextStyle>;
  transition?: Partial<TextTransition>;
}

export function mergeTextChange(list: readonly TimelineTextSegment[], ids: readonly string[], change: TextChange): TimelineTextSegment[] {
  return updateSelected(list, ids, (s) => {
    const next: TimelineTextSegment = { ...s, ...change.fields };
    if (change.style) next.style = { ...(s.style ?? {}), ...change.style };
    if (change.transition) next.transition = { in: 'fade', out: 'fade', ...(s.transition ?? {}), ...change.transition } as TextTransition;
    return next;
  });
}

// The segment just before `id` in the list, or null for the first or an unknown id.
export function previousTextSegment(list: readonly TimelineTextSegment[], id: string): TimelineTextSegment | null {
  const at = list.findIndex((s) => s.id === id);
  return at > 0 ? list[at - 1]! : null;
}

export function copyStyleFromPrevious(list: readonly TimelineTextSegment[], id: string): TimelineTextSegment[] {
  const prev = previousTextSegment(list, id);
  if (!prev) return [...list];
  return list.map((s) =>
    s.id === id
      ? {
          ...s,
          position: prev.position,
          style: prev.style ? { ...prev.style } : undefined,
          transition: prev.transition ? { ...prev.transition } : undefined,
        }
      : s,
  );
}

// A colour input holds "#rrggbb" only: other forms show the fallback.
export function colorInputValue(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  if (/^#[0-9a-f]{6}$/i.test(value)) return value.toLowerCase();
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(value);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`.toLowerCase();
  return fallback;
}
