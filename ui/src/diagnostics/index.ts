export {
  trackEvent,
  trackAnalyticsEvent,
  trackButtonClick,
  trackToggle,
  trackToggleChange,
  trackSelectChange,
  trackSliderChange,
  trackTabClick,
  trackDialogOpen,
  trackDialogClose,
  trackCardClick,
  trackLinkClick,
  trackPreviewClick,
  trackAppStart,
  trackAppClose,
  trackLanguageChange,
  trackNavigation,
  startAnalytics,
  setAnalyticsClientId,
  setAnalyticsUserProperties,
  recordedAnalyticsEvents,
  type AnalyticsParams,
} from './analytics';
export { AnalyticsClient } from './analyticsClient';
export { useScreenView } from './useScreenView';
export { useAnalyticsSession } from './useAnalyticsSession';
export { useCrashReportUser } from './useCrashReportUser';
export {
  reportError,
  reportWarning,
  reportMessage,
  initCrashReporting,
  setCrashReportUser,
  setCrashReportTags,
  type ReportExtra,
} from './crashReport';
