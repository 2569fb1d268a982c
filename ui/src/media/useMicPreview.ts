import { useEffect, useRef, useState } from 'react';
import { reportError } from '../diagnostics';
import { pageAudioContext } from './audioContext';
import { bandLevels, silentLevels } from './bandLevels';
import { webViewMicrophoneFor } from './mediaDevices';

export const MIC_SAMPLE_PERIOD_MS = 50;
const ANALYSER_SIZE = 2048;
const ANALYSER_SMOOTHING = 0.5;

export interface PreviewDevice {
  id: string;
  name: string;
}

export interface LevelPreview {
  levels: number[];
  capturing: boolean;
  error: string | null;
}

interface Running {
  stream: MediaStream;
  source: MediaStreamAudioSourceNode;
  timer: ReturnType<typeof setInterval>;
}

function messageOf(err: unknown, fallback: string): string {
  if (err instanceof Error && err.message) return err.message;
  if (typeof err === 'string' && err) return err;
  return fallback;
}

// Listens to the chosen microphone while `device` is set; any change of it
// ends the running stream first, so at most one microphone is ever open.
export function useMicPreview(device: PreviewDevice | null): LevelPreview {
  const [levels, setLevels] = useState(silentLevels);
  const [capturing, setCapturing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);

  useEffect(() => {
    const mine = ++generation.current;
    let running: Running | null = null;
    const stale = () => generation.current !== mine;

    const stop = () => {
      if (!running) return;
      clearInterval(running.timer);
      running.source.disconnect();
      running.stream.getTracks().forEach((t) => t.stop());
      running = null;
    };

    if (!device) {
      console.log('[MicPreview] Stopping capture (no device)');
      setCapturing(false);
      setLevels(silentLevels());
      return;
    }

    console.log('[MicPreview] Starting capture for device:', device.id);
    setError(null);
    void (async () => {
      let stream: MediaStream | null = null;
      try {
        const inputs = await navigator.mediaDevices.enumerateDevices();
        const deviceId = webViewMicrophoneFor(device.name, inputs);
        console.log(
          '[MicPreview] Browser audio inputs:',
          inputs.filter((d) => d.kind === 'audioinput').map((d) => ({ id: d.deviceId, label: d.label })),
        );
        stream = await navigator.mediaDevices.getUserMedia({
          audio: {
            ...(deviceId ? { deviceId: { exact: deviceId } } : {}),
            echoCancellation: false,
            noiseSuppression: false,
            autoGainControl: false,
          },
          video: false,
        });
        console.log(deviceId ? '[MicPreview] Using matched microphone' : '[MicPreview] Using default microphone');
        if (stale()) {
          stream.getTracks().forEach((t) => t.stop());
          return;
        }
        const context = await pageAudioContext();
        const source = context.createMediaStreamSource(stream);
        const analyser = context.createAnalyser();
        analyser.fftSize = ANALYSER_SIZE;
        analyser.smoothingTimeConstant = ANALYSER_SMOOTHING;
        source.connect(analyser);
        const buffer = new Float32Array(ANALYSER_SIZE);
        const timer = setInterval(() => {
          analyser.getFloatTimeDomainData(buffer);
          setLevels(bandLevels(buffer));
        }, MIC_SAMPLE_PERIOD_MS);
        running = { stream, source, timer };
        if (stale()) {
          stop();
          return;
        }
        setCapturing(true);
      } catch (err) {
        stream?.getTracks().forEach((t) => t.stop());
        if (stale()) return;
        console.error('Failed to start microphone preview:', err);
        setError(messageOf(err, 'Failed to access microphone'));
        setCapturing(false);
        reportError(err, 'microphone_preview_start', { deviceId: device.id });
      }
    })();

    return () => {
      stop();
      setCapturing(false);
      setLevels(silentLevels());
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new object naming the same device keeps the capture running
  }, [device?.id, device?.name]);

  return { levels, capturing, error };
}
