// What a crash report may say about a failure. The core words each failure as
// "what failed: cause", and the cause is where it names files: the capture's
// folder, a chosen output, a model file. A report keeps the kind, the words
// before the first ": ", so that reports of one failure group together, and
// anything in it that still looks like a path or an address is left out. The
// full text stays on this machine, in the console.
//
//   reportableText, reportableExtra
const PATH_TOKEN = /[^\s'"`()<>[\]{},;]*(?:[\\/]|%2[fF]|%5[cC])[^\s'"`()<>[\]{},;]*/g;
const LEFT_OUT = '<path>';

import type { JsonFields, JsonObject } from '../shell/json';

export function reportableText(text: string): string {
  const cut = text.indexOf(': ');
  const kind = cut > 0 ? text.slice(0, cut) : text;
  return kind.replace(PATH_TOKEN, LEFT_OUT).trim();
}

// Extra values keep their kind of value; a text that holds a path loses the path.
export function reportableExtra(extra: JsonObject): JsonObject {
  const out: JsonFields = {};
  for (const [key, value] of Object.entries(extra)) {
    out[key] = typeof value === 'string' ? value.replace(PATH_TOKEN, LEFT_OUT) : value;
  }
  return out;
}
