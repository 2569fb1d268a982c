import { useEffect, useState } from 'react';
import { reportError } from '../diagnostics';

export interface CameraPreview {
  stream: MediaStream | null;
  error: string | null;
}

// Opens the chosen camera while `deviceId` is set and releases it on every
// change, so a hidden window never keeps the camera light on.
export function useCameraPreview(deviceId: string | null): CameraPreview {
  const [stream, setStream] = useState<MediaStream | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!deviceId) return;
    let cancelled = false;
    let opened: MediaStream | null = null;
    setError(null);
    navigator.mediaDevices
      .getUserMedia({ video: { deviceId: { exact: deviceId } }, audio: false })
      .then((s) => {
        if (cancelled) {
          s.getTracks().forEach((t) => t.stop());
          return;
        }
        opened = s;
        setStream(s);
      })
      .catch((err: unknown) => {
        if (cancelled) return;
        console.error('Failed to start camera preview:', err);
        setError(err instanceof Error && err.message ? err.message : 'Failed to access camera');
        reportError(err, 'camera_preview_start', { deviceId });
      });
    return () => {
      cancelled = true;
      opened?.getTracks().forEach((t) => t.stop());
      setStream(null);
    };
  }, [deviceId]);

  return { stream, error };
}
