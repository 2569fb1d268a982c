// The core adds `label=` to the address of every window it builds; the page
// names itself with it on every command and on its event socket.
export const DEFAULT_WINDOW_LABEL = 'main';

export function windowLabelFromSearch(search: string): string {
  const label = new URLSearchParams(search).get('label');
  return label ? label : DEFAULT_WINDOW_LABEL;
}

let cached: string | undefined;

export function currentWindowLabel(): string {
  if (cached === undefined) {
    cached = typeof location === 'undefined' ? DEFAULT_WINDOW_LABEL : windowLabelFromSearch(location.search);
  }
  return cached;
}
