export {
  trackAnalyticsEvent,
  trackScreenView,
  trackButtonClick,
  trackNavigation,
  trackTabClick,
  trackLinkClick,
  trackToggle,
  recordedAnalyticsEvents,
  type AnalyticsParams,
} from './analytics';
export { useScreenView } from './useScreenView';
export { reportError, reportWarning, reportMessage, initCrashReporting, type ReportExtra } from './crashReport';
