// Which of its views the export dialog shows for a run's state. A run that has
// finished its file still sends its report and hands the file to the system
// before the dialog closes; all that time, and while the dialog fades out, the
// dialog stays on its progress view at 100 %: the settings come back only with
// the next opening, never as a flash between the progress and the close.
//
//   ExportDialogView, exportDialogView, RunStateHold
import type { ExportRunState } from './exportRun';

export type ExportDialogView = 'settings' | 'progress' | 'finished';

export function exportDialogView(s: Pick<ExportRunState, 'isExporting' | 'outputPath'>): ExportDialogView {
  if (s.isExporting) return 'progress';
  return s.outputPath !== null ? 'finished' : 'settings';
}

// The state the dialog draws: the current one while it is open; once it is told
// to close, the last one it drew open, so its closing animation shows what the
// user last saw rather than the reset state behind it.
export class RunStateHold {
  private held: ExportRunState;

  constructor(initial: ExportRunState) {
    this.held = initial;
  }

  shown(open: boolean, current: ExportRunState): ExportRunState {
    if (open) this.held = current;
    return this.held;
  }
}
