import { useEffect, useState } from 'react';
import { reportError } from '../diagnostics';
import { listen, type UnlistenFn } from '../shell/events';
import { invoke } from '../shell/ipc';
import { silentLevels } from './bandLevels';
import type { LevelPreview } from './useMicPreview';


function messageOf(err: unknown): string {
  if (err instanceof Error && err.message) return err.message;
  if (typeof err === 'string' && err) return err;
  return 'Failed to access system audio';
}

// The core meters what the computer plays while `active`; the page only
// listens. Without an audio server the core sends nothing and the bars rest.
export function useSystemAudioPreview(active: boolean): LevelPreview {
  const [levels, setLevels] = useState(silentLevels);
  const [capturing, setCapturing] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!active) return;
    let cancelled = false;
    let unlisten: UnlistenFn | null = null;
    void (async () => {
      await invoke('stop_audio_preview').catch(() => undefined);
      if (cancelled) return;
      setError(null);
      unlisten = listen('audio-preview-level', ({ payload }) => {
        if (payload?.source !== 'system' || !Array.isArray(payload.levels)) return;
        setLevels(payload.levels.map((l) => (typeof l === 'number' && Number.isFinite(l) ? l : 0)));
      });
      try {
        await invoke('start_audio_preview');
        if (cancelled) return;
        console.log('[SystemAudioPreview] Backend started');
        setCapturing(true);
      } catch (err) {
        console.error('Failed to start system audio preview:', err);
        unlisten?.();
        unlisten = null;
        if (cancelled) return;
        setError(messageOf(err));
        reportError(err, 'system_audio_preview_start');
      }
    })();
    return () => {
      cancelled = true;
      unlisten?.();
      setCapturing(false);
      setLevels(silentLevels());
      invoke('stop_audio_preview').catch((err: unknown) => {
        console.error('Failed to stop system audio preview:', err);
        reportError(err, 'system_audio_preview_stop');
      });
    };
  }, [active]);

  return { levels, capturing, error };
}
