export type AnalyticsParams = Record<string, unknown>;

export interface AnalyticsConfig {
  measurementId: string;
  apiSecret: string;
  debug?: boolean;
}

export interface AnalyticsEvent {
  name: string;
  params?: AnalyticsParams | null;
}

// The fixed version text of analytics and crash tags (the package version is another).
export const REPORTED_APP_VERSION = '1.0.4';
