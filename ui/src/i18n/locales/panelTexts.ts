// The editor side panels' texts, merged into each language's "editor" block
// (languages.ts). The other languages' blocks live beside this file, grouped by
// language family so that no file grows unwieldy; each is laid over English, so
// a key a block lacks still shows in English.
import { en, type PanelTexts } from './panelTextsEnglish';
import { panelTextsEastAsian } from './panelTextsEastAsian';
import { panelTextsEuropean } from './panelTextsEuropean';
import { panelTextsRomance } from './panelTextsRomance';
import { panelTextsSoutheastAsian } from './panelTextsSoutheastAsian';

export type { PanelTexts };

export type Texts = { [key: string]: string | Texts };

// Track titles and easing-curve names are names, shown alike in every language.
const names = {
  music: {
    presets: {
      clarity: 'Clarity', 'fresh-perspective': 'Fresh Perspective', 'digital-momentum': 'Digital Momentum',
      'innovate-elevate': 'Innovate Elevate', showcase: 'Showcase', 'visionary-craft': 'Visionary Craft', 'innovation-drive': 'Innovation Drive',
    },
  },
  zoom: {
    easings: { 'ease-out': 'Ease Out', 'ease-out-circ': 'Ease Out Circ', 'ease-out-expo': 'Ease Out Expo', 'ease-in-out-circ': 'Ease In-Out Circ', 'expo-out': 'Expo Out' },
  },
};



function merge(base: Texts, over: Texts): Texts {
  const out: Texts = { ...base };
  for (const [k, v] of Object.entries(over)) {
    const b = out[k];
    out[k] = typeof v === 'object' && typeof b === 'object' ? merge(b, v) : v;
  }
  return out;
}

// Every language's own block: the typed shape makes a block that lacks a key
// fail to build.
export const panelBlocks: Readonly<Record<string, PanelTexts>> = {
  en,
  ...panelTextsEuropean,
  ...panelTextsRomance,
  ...panelTextsEastAsian,
  ...panelTextsSoutheastAsian,
};

const english = merge(en, names);

export const panelTexts: Partial<Record<string, Texts>> = Object.fromEntries(
  Object.entries(panelBlocks).map(([code, block]) => [code, merge(english, block)]),
);

// The editor block of a language with the panels' texts laid under it.
export function withPanelTexts(code: string, editor: Texts | undefined): Texts {
  return merge(panelTexts[code] ?? english, editor ?? {});
}
