// The page's crash-report client. Until it sends reports to the service, the
// reports go to the web view's console with their context tag, so nothing a
// screen reports is lost from the logs.
export type ReportExtra = Record<string, unknown>;

export function initCrashReporting(): void {}

export function reportError(error: unknown, context: string, extra?: ReportExtra): void {
  console.error(`[crash-report] ${context}:`, error, ...(extra ? [extra] : []));
}

export function reportWarning(message: string, context: string): void {
  console.warn(`[crash-report] ${context}: ${message}`);
}

export function reportMessage(message: string, context: string): void {
  console.info(`[crash-report] ${context}: ${message}`);
}
