import type { JsonObject } from '../shell/json';

// An event's parameters: the core passes them on as they are.
export type AnalyticsParams = JsonObject;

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

