// The tab bar's line icons, on a 24-unit grid in the current text colour.
import type { SidePanelTabId } from './sidePanelTabs';

const PATHS: Record<SidePanelTabId, string> = {
  background: 'M3 3h18v18H3z M3 16l5-5 4 4 3-3 6 6 M16 8.5a1.5 1.5 0 1 0 0-.01',
  cursor: 'M5 3l14 7-6 2-2 6z',
  crop: 'M6 2v16h16 M2 6h16v16',
  caption: 'M3 5h18v14H3z M7 10h4 M7 14h8 M13 10h4',
  music: 'M9 18V5l12-2v13 M9 18a3 3 0 1 1-6 0 3 3 0 0 1 6 0Z M21 16a3 3 0 1 1-6 0 3 3 0 0 1 6 0Z',
  advanced: 'M4 6h10 M18 6h2 M4 12h4 M12 12h8 M4 18h12 M20 18h0 M16 4v4 M10 10v4 M16 16v4',
  segment: 'M3 7h18v10H3z M9 7v10 M15 7v10',
  webcam: 'M15 10l5-3v10l-5-3 M3 7h12v10H3z',
  text: 'M4 6V4h16v2 M12 4v16 M8 20h8',
  zoom: 'M11 19a8 8 0 1 0 0-16 8 8 0 0 0 0 16Z M21 21l-4.3-4.3 M11 8v6 M8 11h6',
};

export function TabIcon({ id }: { id: SidePanelTabId }) {
  return (
    <svg width="18" height="18" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round" aria-hidden>
      <path d={PATHS[id]} />
    </svg>
  );
}
