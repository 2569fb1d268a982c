// Keystroke captions: the key presses captured with the recording become short
// text segments ("Ctrl + C") at the bottom centre. Presses closer than 0.3 s
// form one caption; each shows for 1.5 s, at least 0.5 s, never past the video
// and never over the next caption.
//
//   KeyboardEvent, KeyboardData, KEYSTROKE_STYLE, KEYSTROKE_TRANSITION, MODIFIER_KEY_NAMES
//   groupKeyPresses, keyLabel, modifiersLabel, keyComboLabel, isModifierKey
//   keyboardEventsToTextSegments (also keyboardDataToTextSegments)
import type { KeyboardDataAnswer, KeyModifiers, KeyPress } from '../../shell/commandAnswers';
import type { TextStyle, TextTransition, TimelineTextSegment } from '../timeline/types';

// The presses as the core sends them (load_keyboard_data).
export type { KeyModifiers };
export type KeyboardEvent = KeyPress;
export type KeyboardData = KeyboardDataAnswer;

export interface KeyGroup {
  timestamp: number;
  keys: { key: string; modifiers?: KeyModifiers }[];
}

const DISPLAY_DURATION = 1.5;
const GROUP_GAP = 0.3;
const MIN_DURATION = 0.5;
const ID_PREFIX = 'keyboard-';

export const KEYSTROKE_STYLE: Readonly<TextStyle> = Object.freeze({
  fontSize: 20,
  fontWeight: 'bold',
  color: '#FFFFFF',
  backgroundColor: 'rgba(0, 0, 0, 0.8)',
  padding: 8,
  borderRadius: 6,
  textAlign: 'center',
});

export const KEYSTROKE_TRANSITION: Readonly<TextTransition> = Object.freeze({ in: 'fade', out: 'fade', duration: 0.15 });

export const MODIFIER_KEY_NAMES: readonly string[] = ['Shift', 'Control', 'Alt', 'Command', 'Win', 'Fn'];

const MAC_MODIFIER_LABELS: Record<string, string> = { Command: '⌘', Control: '⌃', Alt: '⌥', Shift: '⇧', Win: 'Win', Fn: 'Fn' };
const OTHER_MODIFIER_LABELS: Record<string, string> = { Command: 'Win', Control: 'Ctrl', Alt: 'Alt', Shift: 'Shift', Win: 'Win', Fn: 'Fn' };
const KEY_LABELS: Record<string, string> = {
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowLeft: '←',
  ArrowRight: '→',
  Escape: 'Esc',
  Tab: 'Tab',
  Delete: 'Del',
  Insert: 'Ins',
  Home: 'Home',
  End: 'End',
  PageUp: 'PgUp',
  PageDown: 'PgDn',
};

const own = (table: Record<string, string>, key: string) => (Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined);

export function isModifierKey(key: string): boolean {
  return MODIFIER_KEY_NAMES.includes(key);
}

export function keyLabel(key: string, isMac = false): string {
  return own(isMac ? MAC_MODIFIER_LABELS : OTHER_MODIFIER_LABELS, key) ?? own(KEY_LABELS, key) ?? key;
}

export function modifiersLabel(modifiers: KeyModifiers | undefined, isMac = false): string {
  if (!modifiers) return '';
  const order: [keyof KeyModifiers, string, string][] = [
    ['ctrl', '⌃', 'Ctrl'],
    ['alt', '⌥', 'Alt'],
    ['shift', '⇧', 'Shift'],
    ['meta', '⌘', 'Win'],
  ];
  return order
    .filter(([name]) => modifiers[name] === true)
    .map(([, mac, other]) => (isMac ? mac : other))
    .join(' + ');
}

export function keyComboLabel(key: string, modifiers: KeyModifiers | undefined, isMac = false): string {
  if (isModifierKey(key)) return keyLabel(key, isMac);
  const prefix = modifiersLabel(modifiers, isMac);
  return prefix ? `${prefix} + ${keyLabel(key, isMac)}` : keyLabel(key, isMac);
}

export function groupKeyPresses(events: readonly KeyboardEvent[]): KeyGroup[] {
  const downs = events.filter((e) => e.type === 'down' && Number.isFinite(e.t) && typeof e.key === 'string');
  const groups: KeyGroup[] = [];
  let previous = -Infinity;
  for (const e of downs) {
    const key = e.modifiers ? { key: e.key, modifiers: e.modifiers } : { key: e.key };
    const current = groups[groups.length - 1];
    if (!current || e.t - previous > GROUP_GAP) groups.push({ timestamp: e.t, keys: [key] });
    else current.keys.push(key);
    previous = e.t;
  }
  for (const g of groups) {
    const plain = g.keys.filter((k) => !isModifierKey(k.key));
    if (plain.length > 0) g.keys = plain;
  }
  return groups;
}

export interface KeystrokeOptions {
  position?: string;
  displayDuration?: number;
  isMac?: boolean;
  style?: Partial<TextStyle>;
  transition?: Partial<TextTransition>;
  videoDuration?: number;
}

// The minimum length comes first and the video's end last: a caption never
// runs past the video, and one that would be shorter than the minimum there
// is dropped instead of being drawn over nothing.
export function keyboardEventsToTextSegments(data: KeyboardData | null | undefined, options: KeystrokeOptions = {}): TimelineTextSegment[] {
  if (!data || !Array.isArray(data.events) || data.events.length === 0) return [];
  const display = options.displayDuration ?? DISPLAY_DURATION;
  const videoEnd = options.videoDuration !== undefined && Number.isFinite(options.videoDuration) ? options.videoDuration : undefined;
  const style = { ...KEYSTROKE_STYLE, ...options.style };
  const transition = { ...KEYSTROKE_TRANSITION, ...options.transition };
  const segments: TimelineTextSegment[] = [];
  groupKeyPresses(data.events).forEach((group, n) => {
    const s = group.timestamp;
    let e = Math.max(s + display, s + MIN_DURATION);
    if (videoEnd !== undefined) {
      e = Math.min(e, videoEnd);
      if (e - s < MIN_DURATION) return;
    }
    const content = group.keys.map((k) => keyComboLabel(k.key, k.modifiers, options.isMac ?? false)).join(' + ');
    if (content.trim() === '') return;
    segments.push({
      id: `${ID_PREFIX}${n}`,
      startTime: s,
      endTime: e,
      enabled: true,
      content,
      position: options.position ?? 'bottom-center',
      style: { ...style },
      transition: { ...transition },
      selected: false,
    });
  });
  for (let i = 0; i + 1 < segments.length; i++) {
    const next = segments[i + 1]!;
    if (segments[i]!.endTime > next.startTime) segments[i]!.endTime = next.startTime;
  }
  return segments;
}

export const keyboardDataToTextSegments = keyboardEventsToTextSegments;
