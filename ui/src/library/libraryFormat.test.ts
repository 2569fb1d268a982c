import { describe, expect, it } from 'vitest';
import { formatDuration, formatFileSize, recordingDisplayName } from './libraryFormat';

describe('recordingDisplayName', () => {
  it.each([
    ['2024-05-01_10-20-30,_My_Window_(2)', '2024-05-01 10:20:30, My Window (2)'],
    ['2024-05-01_10-20-30,_My_Window', '2024-05-01 10:20:30, My Window'],
    ['2024-05-01_10-20-30,_Tab_(a)_(12)', '2024-05-01 10:20:30, Tab (a) (12)'],
    // A renamed folder has lost the form: underscores read as spaces.
    ['2024-05-01_10_20_30,_My_Window', '2024-05-01 10 20 30, My Window'],
    ['my_demo', 'my demo'],
  ])('%s', (id, shown) => {
    expect(recordingDisplayName(id)).toBe(shown);
  });
});

describe('formatFileSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [1024 * 1024, '1.0 MB'],
    [5.25 * 1024 ** 3, '5.3 GB'],
  ])('%d bytes', (bytes, shown) => {
    expect(formatFileSize(bytes)).toBe(shown);
  });
});

describe('formatDuration', () => {
  it.each([
    [0, '--:--'],
    [0.4, '0:00'],
    [59.9, '0:59'],
    [61, '1:01'],
    [3725, '62:05'],
  ])('%d s', (seconds, shown) => {
    expect(formatDuration(seconds)).toBe(shown);
  });
});
