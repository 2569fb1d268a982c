import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { titlebarReadyWait, type TitlebarEnvironment, type TitlebarWaitState } from './titlebarReadyWait';
import { createRevealStep, editorWindowReveal, mainWindowReveal } from './windowReveal';

const FRAME_MS = 16;

// A page whose title bar appears when the test says so. Frames and timers run
// on Vitest's fake clock.
class ScriptedPage implements TitlebarEnvironment {
  bar = false;
  buttons = 0;
  measured = 0;
  private observers = new Set<() => void>();

  get observing(): number {
    return this.observers.size;
  }
  change(next: { bar?: boolean; buttons?: number }) {
    Object.assign(this, next);
    for (const cb of [...this.observers]) cb();
  }
  isPresent() {
    return this.bar && this.buttons > 0;
  }
  measureFirstButton() {
    this.measured++;
  }
  observeBody(onChange: () => void) {
    this.observers.add(onChange);
    return () => this.observers.delete(onChange);
  }
  requestFrame(cb: () => void) {
    return setTimeout(cb, FRAME_MS) as unknown as number;
  }
  cancelFrame(handle: number) {
    clearTimeout(handle);
  }
  setTimer(cb: () => void, ms: number) {
    return setTimeout(cb, ms);
  }
  clearTimer(handle: ReturnType<typeof setTimeout>) {
    clearTimeout(handle);
  }
}

function start(page: ScriptedPage, waits = true, timeout?: number) {
  const states: TitlebarWaitState[] = [];
  const wait = titlebarReadyWait(timeout === undefined ? {} : { timeout }, page, waits, (s) => states.push(s));
  return { wait, states };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('titlebarReadyWait', () => {
  it('is ready at once where the shell has no overlay title bar', () => {
    const page = new ScriptedPage();
    const { wait, states } = start(page, false);
    expect(wait.state).toEqual({ isReady: true, timedOut: false });
    vi.advanceTimersByTime(10_000);
    expect(states).toEqual([]);
    expect(page.observing).toBe(0);
  });

  it('settles two frames after a bar that is already there, with no timer', () => {
    const page = new ScriptedPage();
    page.bar = true;
    page.buttons = 3;
    const { wait, states } = start(page, true, 10);
    expect(wait.state.isReady).toBe(false);
    expect(page.measured).toBe(1);
    expect(page.observing).toBe(0);
    vi.advanceTimersByTime(FRAME_MS);
    expect(wait.state.isReady).toBe(false);
    vi.advanceTimersByTime(FRAME_MS);
    // Later than the 10 ms timeout, yet ready rather than timed out.
    expect(states).toEqual([{ isReady: true, timedOut: false }]);
    vi.advanceTimersByTime(5000);
    expect(states).toHaveLength(1);
  });

  it('waits for the buttons when the bar comes first', () => {
    const page = new ScriptedPage();
    const { wait, states } = start(page);
    page.change({ bar: true });
    vi.advanceTimersByTime(500);
    expect(wait.state.isReady).toBe(false);
    page.change({ buttons: 1 });
    expect(page.observing).toBe(0);
    vi.advanceTimersByTime(2 * FRAME_MS);
    expect(states).toEqual([{ isReady: true, timedOut: false }]);
    vi.advanceTimersByTime(5000);
    expect(states).toHaveLength(1);
  });

  it('does not count buttons without a bar as present', () => {
    const page = new ScriptedPage();
    const { states } = start(page);
    page.change({ buttons: 2 });
    vi.advanceTimersByTime(2999);
    expect(states).toEqual([]);
  });

  it('times out after 3000 ms with both flags at once and stops observing', () => {
    const page = new ScriptedPage();
    const { wait, states } = start(page);
    vi.advanceTimersByTime(2999);
    expect(states).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(states).toEqual([{ isReady: true, timedOut: true }]);
    expect(page.observing).toBe(0);
    page.change({ bar: true, buttons: 1 });
    vi.advanceTimersByTime(100);
    expect(wait.state).toEqual({ isReady: true, timedOut: true });
    expect(page.measured).toBe(0);
  });

  it('changes nothing after it was stopped, even mid-settle', () => {
    const before = new ScriptedPage();
    const { wait: early, states: earlyStates } = start(before);
    early.stop();
    expect(before.observing).toBe(0);
    vi.advanceTimersByTime(5000);
    expect(earlyStates).toEqual([]);

    const settling = new ScriptedPage();
    const { wait, states } = start(settling);
    settling.change({ bar: true, buttons: 1 });
    vi.advanceTimersByTime(FRAME_MS);
    wait.stop();
    vi.advanceTimersByTime(5000);
    expect(states).toEqual([]);
  });
});

describe('reveal step', () => {
  function reveal(request = mainWindowReveal, failing = false) {
    const calls: string[] = [];
    const deps = {
      invoke: vi.fn((command: string) => {
        calls.push(`invoke ${command}`);
        return failing ? Promise.reject('Window not found: main') : Promise.resolve(null);
      }),
      reportError: vi.fn((_e: unknown, context: string) => calls.push(`error ${context}`)),
      reportWarning: vi.fn((_m: string, context: string) => calls.push(`warning ${context}`)),
    };
    return { step: createRevealStep(request, deps), deps, calls };
  }

  it('sends nothing while the wait is pending, then the command once', () => {
    const { step, calls } = reveal();
    step({ isReady: false, timedOut: false });
    expect(calls).toEqual([]);
    step({ isReady: true, timedOut: false });
    step({ isReady: true, timedOut: false });
    expect(calls).toEqual(['invoke show_main_window']);
  });

  it('sends the command before the timeout warning', () => {
    const { step, deps, calls } = reveal();
    step({ isReady: true, timedOut: true });
    expect(calls).toEqual(['invoke show_main_window', 'warning wimbrel_init']);
    expect(deps.reportWarning).toHaveBeenCalledWith('Wimbrel titlebar initialization timed out', 'wimbrel_init');
  });

  it('reports a failed reveal with the page context and does not retry', async () => {
    const { step, deps, calls } = reveal(editorWindowReveal('2025-06-01 monitor'), true);
    step({ isReady: true, timedOut: false });
    await vi.waitFor(() => expect(deps.reportError).toHaveBeenCalled());
    expect(deps.invoke).toHaveBeenCalledWith('make_editor_window_visible', { recordingId: '2025-06-01 monitor' });
    expect(deps.reportError).toHaveBeenCalledWith('Window not found: main', 'make_editor_window_visible', {
      recordingId: '2025-06-01 monitor',
    });
    step({ isReady: true, timedOut: true });
    expect(calls).toEqual(['invoke make_editor_window_visible', 'error make_editor_window_visible']);
  });
});
