// How long a screen was in front of the user: it enters when shown or focused
// and leaves when it loses the focus or goes away, one "screen_exit" for each
// "screen_enter".
import type { AnalyticsParams } from './analyticsTypes';
import { reportError, type ReportExtra } from './crashReport';
import { deviceAnalyticsSeed, setAnalyticsClientId, startAnalytics, trackEvent } from './analytics';

let started: Promise<void> | null = null;

// Once per page: every later call waits for the first run, which is not repeated
// when it failed.
export function ensureScreenViewAnalytics(): Promise<void> {
  started ??= (async () => {
    await startAnalytics();
    const seed = await deviceAnalyticsSeed();
    await setAnalyticsClientId(seed);
    console.log('[ScreenView] Analytics initialized with device:', seed);
  })();
  return started;
}

export interface ScreenViewDeps {
  ensure: () => Promise<void>;
  track: (name: string, params: AnalyticsParams) => void;
  now: () => number;
  report: (error: unknown, context: string, extra?: ReportExtra) => void;
}

export class ScreenViewTracker {
  private enteredAt: number | null = null;

  constructor(
    private readonly screenName: string,
    private readonly deps: ScreenViewDeps,
  ) {}

  async enter(): Promise<void> {
    if (this.enteredAt !== null) return;
    this.enteredAt = this.deps.now();
    try {
      await this.deps.ensure();
    } catch (error) {
      console.error('[ScreenView] Failed to track enter:', error);
      this.deps.report(error, 'screen_view_track_enter', { screenName: this.screenName });
      return;
    }
    console.log(`[ScreenView] screen_enter: ${this.screenName}`);
    this.deps.track('screen_enter', { screen_name: this.screenName });
  }

  leave(): void {
    if (this.enteredAt === null) return;
    const seconds = Math.floor((this.deps.now() - this.enteredAt) / 1000);
    this.enteredAt = null;
    console.log(`[ScreenView] screen_exit: ${this.screenName} (${seconds}s)`);
    this.deps.track('screen_exit', { screen_name: this.screenName, screen_duration_seconds: seconds });
  }
}

export function pageScreenViewDeps(): ScreenViewDeps {
  return { ensure: ensureScreenViewAnalytics, track: trackEvent, now: () => Date.now(), report: reportError };
}
