// A short-lived badge over the preview telling what the click did.
import { useEffect } from 'react';

export const INDICATOR_MS = 600;

export function PlayPauseIndicator({ action, onEnd }: { action: 'play' | 'pause' | null; onEnd: () => void }) {
  useEffect(() => {
    if (!action) return;
    const timer = setTimeout(onEnd, INDICATOR_MS);
    return () => clearTimeout(timer);
  }, [action, onEnd]);
  if (!action) return null;
  return (
    <div className="v2-play-indicator" aria-hidden="true" data-action={action}>
      <svg width="48" height="48" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2.5" strokeLinecap="round" strokeLinejoin="round">
        {action === 'play' ? <polygon points="6 4 20 12 6 20 6 4" /> : (<><rect x="6" y="4" width="4" height="16" /><rect x="14" y="4" width="4" height="16" /></>)}
      </svg>
    </div>
  );
}
