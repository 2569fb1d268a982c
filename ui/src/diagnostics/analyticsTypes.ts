export type AnalyticsParams = Record<string, unknown>;

export interface AnalyticsConfig {
  measurementId: string;
  apiSecret: string;
  debug?: boolean;
}

export interface AnalyticsEvent {
  name: string;
  params?: AnalyticsParams | null;
  // When the event waited in the offline queue: the time it was queued, by which
  // the core sends each queued entry once whichever pages flush it.
  queuedAt?: number;
}

