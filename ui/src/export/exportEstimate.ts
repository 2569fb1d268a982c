// How long an export will take on this machine, and how long it still has to
// go. The reference model of exportSizes.ts gives each phase its shape (frames,
// pixels, the zoomed scene, the GIF conversion); its scale comes from what was
// measured here: the phases of earlier exports (what they took against what
// the model said), adjusted by how fast a short calibration runs now against
// how fast it ran then; without earlier exports, the calibration alone. During
// a run, a phase past its first second is judged by its own rate.
//
//   ExportPhase, PhaseRecord, MachineSpeed, NO_MEASUREMENTS, RATIO_PER_CALIBRATION_MS, CALIBRATION_POWER, COMPRESS_FPS_1080P
//   estimateCompressSeconds, GIF_START_SECONDS, estimateGifConversionSeconds, RunShape, referencePhases, phaseRatio, estimateRunSeconds
//   PhaseClock, learnPhase, readMachineSpeed, writeMachineSpeed
import { estimateExportSeconds, estimateGifSeconds, PLAIN_SCENE, type ExportFormat, type ExportScene } from './exportSizes';
import { framesToExport } from './exportTime';

export type ExportPhase = 'video' | 'gif' | 'compress';

export interface PhaseRecord {
  // Seconds the phase took over the seconds the reference model gave it.
  ratio: number;
  // The calibration (milliseconds a frame) when it ran, when one was taken.
  calibrationMs: number | null;
}

export interface MachineSpeed {
  // The latest calibration, milliseconds a frame; null before one finished.
  calibrationMs: number | null;
  records: Partial<Record<ExportPhase, PhaseRecord>>;
}

export const NO_MEASUREMENTS: Readonly<MachineSpeed> = Object.freeze({ calibrationMs: null, records: {} });

// Each phase's ratio to the reference model per millisecond of calibration
// raised to the phase's power below. The GIF conversion and the compression
// (FFmpeg, bench/export_speed_bench.mjs) follow the calibration in proportion.
// The video phase follows it by its square root (fitted in
// bench/zoom_blur_bench.mjs on two and four cores under load): the half
// second of 720p work swings by two between dialogs on a shared machine while
// the export's own pace moves a few per cent, and in proportion those swings
// alone put the estimate outside two thirds to one and a half of the truth.
export const RATIO_PER_CALIBRATION_MS: Readonly<Record<ExportPhase, number>> = Object.freeze({ video: 0.283, gif: 0.135, compress: 0.035 });
export const CALIBRATION_POWER: Readonly<Record<ExportPhase, number>> = Object.freeze({ video: 0.5, gif: 1, compress: 1 });
// Neither a calibration nor an earlier export: the model as it stands.
const UNMEASURED_RATIO = 1;
const MIN_RATIO = 0.02;
const MAX_RATIO = 50;

// libx264 at its medium preset, as the compression runs it on Linux.
export const COMPRESS_FPS_1080P = 30;
const PIXELS_1080P = 1920 * 1080;

// The GIF conversion has a palette pass and FFmpeg's start before its frames:
// timed on 3 s and 10 s clips, a fixed part and three quarters of the
// reference model's per-frame time.
export const GIF_START_SECONDS = 0.9;
const GIF_FRAME_SHARE = 0.76;

export function estimateGifConversionSeconds(frames: number, pixels: number): number {
  return GIF_START_SECONDS + GIF_FRAME_SHARE * estimateGifSeconds(frames, pixels);
}

export function estimateCompressSeconds(frames: number, pixels: number): number {
  return frames / ((COMPRESS_FPS_1080P * PIXELS_1080P) / Math.max(1, pixels));
}

export interface RunShape {
  format: ExportFormat;
  width: number;
  height: number;
  // Timeline seconds.
  duration: number;
  fps: number;
  gifFps: number;
  compress: boolean;
  scene?: Readonly<ExportScene>;
}

// The reference model's seconds for each phase of a run.
export function referencePhases(s: RunShape): Record<ExportPhase, number> {
  const scene = s.scene ?? PLAIN_SCENE;
  const pixels = s.width * s.height;
  if (s.format === 'gif') {
    const frames = Math.ceil(s.duration * s.gifFps);
    const video = estimateExportSeconds('gif', s.width, s.height, s.duration, s.fps, s.gifFps, scene) - estimateGifSeconds(frames, pixels);
    return { video, gif: estimateGifConversionSeconds(frames, pixels), compress: 0 };
  }
  const video = estimateExportSeconds('mp4', s.width, s.height, s.duration, s.fps, s.gifFps, scene);
  return { video, gif: 0, compress: s.compress ? estimateCompressSeconds(Math.ceil(s.duration * 60), pixels) : 0 };
}

const clampRatio = (r: number) => Math.min(MAX_RATIO, Math.max(MIN_RATIO, r));

// How much longer than the model a phase takes here, now.
export function phaseRatio(speed: Readonly<MachineSpeed>, phase: ExportPhase): number {
  const record = speed.records[phase];
  const now = speed.calibrationMs;
  if (record && Number.isFinite(record.ratio) && record.ratio > 0) {
    // The machine is busier (or quieter) now than then by as much as the calibration says.
    if (record.calibrationMs && now) return clampRatio(record.ratio * (now / record.calibrationMs) ** CALIBRATION_POWER[phase]);
    return clampRatio(record.ratio);
  }
  if (now && now > 0) return clampRatio(RATIO_PER_CALIBRATION_MS[phase] * now ** CALIBRATION_POWER[phase]);
  return UNMEASURED_RATIO;
}

export function estimateRunSeconds(s: RunShape, speed: Readonly<MachineSpeed>): number {
  // A timeline with no frame to draw starts no run: it ends at once with "Nothing to export".
  if (framesToExport(s.duration, s) === 0) return 0;
  const ref = referencePhases(s);
  return (['video', 'gif', 'compress'] as const).reduce((sum, p) => sum + ref[p] * phaseRatio(speed, p), 0);
}

// A phase's seconds still to go. Until it is a second old and its work has
// begun to move, the estimate less the time spent (start-up is not the phase's
// pace: a GIF conversion reports nothing while FFmpeg starts and its palette
// pass runs); from then on its own pace, measured from that moment, which takes
// over as it has covered another second and a tenth of the work.
export class PhaseClock {
  private mark: { elapsed: number; fraction: number } | null = null;

  constructor(readonly expected: number) {}

  remaining(elapsed: number, fraction: number): number {
    if (fraction >= 1) return 0;
    const byEstimate = Math.max(0, this.expected - elapsed);
    if (elapsed < 1) return byEstimate;
    if (!this.mark) {
      if (fraction > 0) this.mark = { elapsed, fraction };
      return byEstimate;
    }
    const dt = elapsed - this.mark.elapsed;
    const df = fraction - this.mark.fraction;
    if (!(dt > 0) || !(df > 0)) return byEstimate;
    const byPace = ((1 - fraction) * dt) / df;
    // Trusted as it covers more time and more of the work (a tenth of it in full).
    const w = Math.min(1, dt) * Math.min(1, df / 0.1);
    return w * byPace + (1 - w) * byEstimate;
  }

  // The phase's whole length as it now looks, over the estimate.
  pace(elapsed: number, fraction: number): number {
    if (!(this.expected > 0)) return 1;
    return (elapsed + this.remaining(elapsed, fraction)) / this.expected;
  }
}

// What a finished phase teaches: its ratio, weighed with the one before
// (adjusted to the same calibration), the newer counting most.
export function learnPhase(
  speed: Readonly<MachineSpeed>,
  phase: ExportPhase,
  seconds: number,
  reference: number,
  calibrationMs: number | null = speed.calibrationMs,
): MachineSpeed {
  if (!(seconds > 0) || !(reference > 0)) return { ...speed, records: { ...speed.records } };
  const measured = clampRatio(seconds / reference);
  const before = speed.records[phase] ? phaseRatio({ calibrationMs, records: speed.records }, phase) : measured;
  const ratio = clampRatio(0.7 * measured + 0.3 * before);
  return { ...speed, records: { ...speed.records, [phase]: { ratio, calibrationMs } } };
}

const STORAGE_KEY = 'vantelor.exportSpeed';

export function readMachineSpeed(storage: Pick<Storage, 'getItem'> | null): MachineSpeed {
  try {
    const raw = storage?.getItem(STORAGE_KEY);
    if (!raw) return { calibrationMs: null, records: {} };
    const parsed = JSON.parse(raw) as { records?: Record<string, { ratio?: unknown; calibrationMs?: unknown }> };
    const records: MachineSpeed['records'] = {};
    for (const phase of ['video', 'gif', 'compress'] as const) {
      const r = parsed.records?.[phase];
      if (r && typeof r.ratio === 'number' && r.ratio > 0 && Number.isFinite(r.ratio)) {
        records[phase] = { ratio: clampRatio(r.ratio), calibrationMs: typeof r.calibrationMs === 'number' && r.calibrationMs > 0 ? r.calibrationMs : null };
      }
    }
    return { calibrationMs: null, records };
  } catch {
    return { calibrationMs: null, records: {} };
  }
}

// Only the phases' records are kept; a calibration is taken anew each time.
export function writeMachineSpeed(storage: Pick<Storage, 'setItem'> | null, speed: Readonly<MachineSpeed>): void {
  try {
    storage?.setItem(STORAGE_KEY, JSON.stringify({ records: speed.records }));
  } catch {
    // A full or missing storage only costs the next estimate its history.
  }
}
