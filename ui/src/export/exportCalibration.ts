// A short measurement of how fast this machine composes and encodes right
// now: 720p frames drawn scaled onto a canvas and H.264-encoded, the export's
// own kinds of work, in three short batches after a warm-up, about half a
// second in all. The middle batch's milliseconds a frame scale the dialog's
// estimate (exportEstimate.ts); the middle one, so that one batch slowed by
// something else running does not decide.
//
//   calibrateExportSpeed
const W = 1280;
const H = 720;
const WARM_UP = 4;
const BATCHES = 3;
const BATCH = 6;

export async function calibrateExportSpeed(): Promise<number | null> {
  if (typeof VideoEncoder === 'undefined' || typeof document === 'undefined') return null;
  const source = document.createElement('canvas');
  source.width = W;
  source.height = H;
  const target = document.createElement('canvas');
  target.width = W;
  target.height = H;
  const s = source.getContext('2d', { alpha: false });
  const t = target.getContext('2d', { alpha: false });
  if (!s || !t) return null;
  let failed = false;
  const encoder = new VideoEncoder({ output: () => {}, error: () => (failed = true) });
  try {
    encoder.configure({
      codec: 'avc1.64001F', width: W, height: H, bitrate: 4_000_000, framerate: 60,
      hardwareAcceleration: 'prefer-software', bitrateMode: 'variable', latencyMode: 'realtime', avc: { format: 'annexb' },
    } as VideoEncoderConfig);
    t.imageSmoothingQuality = 'high';
    const batches: number[] = [];
    let started = 0;
    for (let i = 0; i < WARM_UP + BATCHES * BATCH; i++) {
      if (i >= WARM_UP && (i - WARM_UP) % BATCH === 0) {
        await encoder.flush();
        if (i > WARM_UP) batches.push((performance.now() - started) / BATCH);
        started = performance.now();
      }
      const g = s.createLinearGradient(0, 0, W, H);
      g.addColorStop(0, `hsl(${(i * 37) % 360}, 60%, 40%)`);
      g.addColorStop(1, `hsl(${(i * 37 + 120) % 360}, 60%, 60%)`);
      s.fillStyle = g;
      s.fillRect(0, 0, W, H);
      s.fillStyle = '#fff';
      s.fillRect((i * 53) % W, (i * 29) % H, 200, 120);
      t.fillStyle = '#223';
      t.fillRect(0, 0, W, H);
      t.drawImage(source, 0, 0, W, H, W * 0.1, H * 0.1, W * 0.8, H * 0.8);
      const frame = new VideoFrame(target, { timestamp: Math.round((i * 1_000_000) / 60) });
      encoder.encode(frame, { keyFrame: i === 0 });
      frame.close();
      while (encoder.encodeQueueSize > 2) await new Promise((r) => encoder.addEventListener('dequeue', r, { once: true }));
    }
    await encoder.flush();
    batches.push((performance.now() - started) / BATCH);
    if (failed) return null;
    return batches.sort((a, b) => a - b)[Math.floor(batches.length / 2)]!;
  } catch {
    return null;
  } finally {
    if (encoder.state !== 'closed') encoder.close();
    source.width = source.height = target.width = target.height = 0;
  }
}
