// Estimates from what this machine measured: the calibration alone, earlier
// runs adjusted to today's calibration, what a finished phase teaches, the
// remaining time from a phase's own pace after its first second, and the
// record kept between editor windows.
import { describe, expect, it } from 'vitest';
import {
  estimateRunSeconds, learnPhase, NO_MEASUREMENTS, PhaseClock, phaseRatio, RATIO_PER_CALIBRATION_MS, readMachineSpeed,
  referencePhases, writeMachineSpeed, type MachineSpeed, type RunShape,
} from './exportEstimate';
import { estimateExportSeconds } from './exportSizes';

const mp4: RunShape = { format: 'mp4', width: 1920, height: 1080, duration: 10, fps: 60, gifFps: 15, compress: false };

describe('phase ratios', () => {
  it('take the model as it stands with nothing measured, else the calibration', () => {
    expect(phaseRatio(NO_MEASUREMENTS, 'video')).toBe(1);
    expect(phaseRatio({ calibrationMs: 20, records: {} }, 'video')).toBeCloseTo(Math.sqrt(20) * RATIO_PER_CALIBRATION_MS.video);
  });

  // The bench's plain exports, two and four cores under load: 25.9-27.4 s
  // (1.44-1.51 of the model) whichever calibration the dialog took.
  it.each([19.0, 27.3, 28.0, 37.3])('read a first export within two thirds to one and a half of its pace at a calibration of %f ms', (ms) => {
    const ratio = phaseRatio({ calibrationMs: ms, records: {} }, 'video');
    expect(ratio / 1.47).toBeGreaterThan(0.67);
    expect(ratio / 1.47).toBeLessThan(1.5);
  });

  it('scale an earlier run by how much slower the calibration runs now, the video by its square root', () => {
    const speed: MachineSpeed = { calibrationMs: 40, records: { video: { ratio: 0.5, calibrationMs: 20 }, gif: { ratio: 0.5, calibrationMs: 20 } } };
    expect(phaseRatio(speed, 'video')).toBeCloseTo(0.5 * Math.SQRT2);
    expect(phaseRatio(speed, 'gif')).toBeCloseTo(1);
    expect(phaseRatio({ ...speed, calibrationMs: null }, 'video')).toBeCloseTo(0.5);
    // Each phase keeps its own record.
    expect(phaseRatio(speed, 'compress')).toBeCloseTo(40 * RATIO_PER_CALIBRATION_MS.compress);
  });
});

describe('run estimate', () => {
  it('is the model\'s phases each at its measured ratio', () => {
    const speed: MachineSpeed = { calibrationMs: null, records: { video: { ratio: 0.5, calibrationMs: null }, compress: { ratio: 2, calibrationMs: null } } };
    const ref = referencePhases({ ...mp4, compress: true });
    expect(ref.video).toBeCloseTo(estimateExportSeconds('mp4', 1920, 1080, 10, 60, 15));
    expect(estimateRunSeconds({ ...mp4, compress: true }, speed)).toBeCloseTo(ref.video * 0.5 + ref.compress * 2);
    expect(referencePhases(mp4).compress).toBe(0);
  });

  it('is nothing for a timeline with no frame to export, whatever was measured', () => {
    const slow: MachineSpeed = { calibrationMs: 40, records: { video: { ratio: 3, calibrationMs: 20 } } };
    for (const shape of [{ ...mp4, duration: 0 }, { ...mp4, duration: 0, format: 'gif' as const }, { ...mp4, duration: 0, compress: true }]) {
      expect(estimateRunSeconds(shape, slow)).toBe(0);
      expect(estimateRunSeconds(shape, NO_MEASUREMENTS)).toBe(0);
    }
    expect(estimateRunSeconds({ ...mp4, duration: 0.01 }, NO_MEASUREMENTS)).toBeGreaterThan(0);
  });

  it('splits a GIF run into its video and its conversion', () => {
    const ref = referencePhases({ ...mp4, format: 'gif', width: 1280, height: 720 });
    expect(ref.video).toBeGreaterThan(0);
    expect(ref.gif).toBeGreaterThan(0.9);
    expect(ref.compress).toBe(0);
  });
});

describe('learning', () => {
  it('weighs the newest run most and keeps its calibration', () => {
    const first = learnPhase({ calibrationMs: 20, records: {} }, 'video', 10, 20);
    expect(first.records.video).toEqual({ ratio: 0.5, calibrationMs: 20 });
    const second = learnPhase({ ...first, calibrationMs: 20 }, 'video', 20, 20);
    expect(second.records.video!.ratio).toBeCloseTo(0.7 * 1 + 0.3 * 0.5);
    // Nothing measurable teaches nothing.
    expect(learnPhase(first, 'gif', 0, 5).records).toEqual(first.records);
  });

  it('keeps the records across windows and survives what it cannot read', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v) };
    writeMachineSpeed(storage, { calibrationMs: 33, records: { gif: { ratio: 3.5, calibrationMs: 25 } } });
    expect(readMachineSpeed(storage)).toEqual({ calibrationMs: null, records: { gif: { ratio: 3.5, calibrationMs: 25 } } });
    store.set('vantelor.exportSpeed', '{"records":{"video":{"ratio":-1},"gif":{"ratio":"x"}}}');
    expect(readMachineSpeed(storage)).toEqual({ calibrationMs: null, records: {} });
    store.set('vantelor.exportSpeed', 'not json');
    expect(readMachineSpeed(storage)).toEqual({ calibrationMs: null, records: {} });
    expect(readMachineSpeed(null)).toEqual({ calibrationMs: null, records: {} });
  });
});

describe('remaining time', () => {
  it('reads the estimate for the first second, then the phase\'s own pace', () => {
    const clock = new PhaseClock(10);
    expect(clock.remaining(0.5, 0.01)).toBe(9.5);
    expect(clock.remaining(1, 0.1)).toBe(9);
    // Then 20 % in 2 s: 0.7 left takes 7 s, whatever the estimate said.
    expect(clock.remaining(3, 0.3)).toBeCloseTo(7);
    expect(clock.remaining(5, 1)).toBe(0);
  });

  it('gives a start-up burst of little work little weight', () => {
    const clock = new PhaseClock(10);
    clock.remaining(1, 0);
    // A quarter of a percent in a second would say 400 s; it stays near the estimate.
    expect(clock.remaining(2, 0.0025)).toBeLessThan(20);
  });

  it('measures its pace from the first work done, not from a silent start', () => {
    // A conversion silent for 6 s, then a tenth done at once, then steady: 2 s for the next tenth.
    const clock = new PhaseClock(10);
    for (const t of [1, 2, 4, 6]) expect(clock.remaining(t, 0)).toBe(Math.max(0, 10 - t));
    expect(clock.remaining(6.5, 0.1)).toBe(3.5);
    expect(clock.remaining(8.5, 0.2)).toBeCloseTo(16);
  });

  it('tells the pace of the whole phase against its estimate', () => {
    const clock = new PhaseClock(10);
    clock.remaining(1, 0.05);
    expect(clock.pace(5, 0.25)).toBeCloseTo(2);
  });
});
