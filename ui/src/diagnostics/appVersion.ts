// The application's version as the core's compiled-in configuration has it: the one
// text that analytics events, crash tags and the screens all show.
import { invoke } from '../shell';

// What a report carries when the core cannot be asked.
export const UNKNOWN_APP_VERSION = 'unknown';

let asked: Promise<string> | null = null;

export function readAppVersion(ask: () => Promise<unknown> = () => invoke('plugin:app|version')): Promise<string> {
  asked ??= ask().then(
    (v) => (typeof v === 'string' && v !== '' ? v : UNKNOWN_APP_VERSION),
    () => {
      asked = null;  // a later report asks again
      return UNKNOWN_APP_VERSION;
    },
  );
  return asked;
}

export function forgetAppVersion(): void {
  asked = null;
}
