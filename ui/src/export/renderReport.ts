// The render report: one JSON POST to the product's API after every export
// that started, success or not. The keys go in the order the service reads
// them; the e-mail is sent only when the user agreed to share it, and the
// error is sent as its kind, never as the full text (which can hold paths).
//
//   RenderReport, renderReportBody, errorKind, sendRenderReport
import { reportError } from '../diagnostics';

export interface RenderReport {
  device_id: string;
  device_os: string;
  app_version: string;
  email: string | null;
  video_duration: number;
  render_duration: number;
  output_size: number;
  compressed_size: number | null;
  resolution: string;
  output_format: string;
  success: boolean;
  error_message?: string;
}

export interface RenderOutcome {
  deviceId: string;
  deviceOs: string;
  appVersion: string;
  email?: string | null;
  shareEmail?: boolean;
  videoDuration: number;
  renderSeconds: number;
  outputSize: number;
  compressedSize: number | null;
  width: number;
  height: number;
  format: string;
  error?: string | null;
}

// What went wrong, without the detail: the fixed prefix of our texts, or a generic kind.
export function errorKind(message: string): string {
  if (message === 'Export cancelled') return 'cancelled';
  if (message === 'Nothing to export') return 'nothing_to_export';
  if (message.startsWith('Export failed: ') && message.includes('chunks timed out')) return 'chunk_timeout';
  if (message.startsWith('No AVC level supports')) return 'size_unsupported';
  if (message.startsWith('Failed to fetch video file')) return 'video_unreadable';
  if (message.startsWith('Export failed: ')) return 'export_failed';
  if (/gif/i.test(message)) return 'gif_failed';
  return 'other';
}

export function renderReportBody(o: RenderOutcome): RenderReport {
  const failed = typeof o.error === 'string';
  const body: RenderReport = {
    device_id: o.deviceId,
    device_os: o.deviceOs,
    app_version: o.appVersion,
    email: o.shareEmail && o.email ? o.email : null,
    video_duration: o.videoDuration,
    render_duration: Math.round(o.renderSeconds),
    output_size: failed ? 0 : o.outputSize,
    compressed_size: failed ? null : o.compressedSize,
    resolution: `${o.width}x${o.height}`,
    output_format: o.format,
    success: !failed,
  };
  if (failed) body.error_message = errorKind(o.error!);
  return body;
}

// Not awaited by the run; a failure is only reported.
export function sendRenderReport(apiBase: string, body: RenderReport, send: typeof fetch = (...a) => fetch(...a)): Promise<void> {
  if (!apiBase) return Promise.resolve();
  return send(`${apiBase.replace(/\/+$/, '')}/render/event`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  })
    .then((res) => {
      if (!res.ok) throw new Error(`HTTP ${res.status}`);
    })
    .catch((error) => reportError(error, 'render_event_api', { success: body.success, output_format: body.output_format }));
}
