// The test-only page that opens the export dialog over a fixture project: the
// editor's cells are filled from the given fixture, the dialog is mounted as
// the editor mounts it, and the run talks to the real core. The core serves
// this page only to test runs.
import '@radix-ui/themes/styles.css';
import '../page/page.css';
import { createStore, Provider } from 'jotai';
import { useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import type { CursorSnapshot } from '../editor/cursor/types';
import * as cells from '../editor/state/cells';
import { newProjectDefaults, type EditorProject } from '../editor/state/project';
import type { TrackSync } from '../editor/state/trackOffsets';
import { ExportDialog } from '../export/ExportDialog';
import * as exportConfig from '../export/exportConfig';
import * as clickTrack from '../export/clickTrack';
import * as exportFrame from '../export/exportFrame';
import * as mp4Reader from '../export/mp4Reader';
import * as avcCodec from '../export/avcCodec';
import * as streamingExporter from '../export/streamingExporter';
import * as composePool from '../export/composePool';
import * as exportCalibration from '../export/exportCalibration';
import * as exportEstimate from '../export/exportEstimate';
import * as exportTime from '../export/exportTime';
import { initInterfaceLanguages } from '../i18n';
import { ThemeRoot } from '../theme/ThemeRoot';
import { ToastHost } from '../toast/ToastHost';

export interface ExportFixture {
  project: Partial<EditorProject>;
  videoPath: string;
  videoWidth: number;
  videoHeight: number;
  captureScaleFactor?: number;
  sourceDuration: number;
  cursorData?: CursorSnapshot[];
  trackSync?: TrackSync | null;
  systemAudioDuration?: number;
  microphoneDuration?: number;
  webcamPath?: string | null;
  email?: string | null;
  shareEmail?: boolean;
  language?: string;
}

const languages = initInterfaceLanguages();
let root: Root | null = null;
const closes: number[] = [];

function Host({ fixture }: { fixture: ExportFixture }) {
  const [open, setOpen] = useState(true);
  return (
    <ExportDialog
      open={open}
      onClose={() => {
        closes.push(Date.now());
        setOpen(false);
      }}
      recordingId="fixture"
      videoPath={fixture.videoPath}
      captureScaleFactor={fixture.captureScaleFactor ?? 1}
      videoWidth={fixture.videoWidth}
      videoHeight={fixture.videoHeight}
      email={fixture.email}
      shareEmail={fixture.shareEmail}
    />
  );
}

async function openDialog(fixture: ExportFixture): Promise<void> {
  if (fixture.language) await languages.i18n.changeLanguage(fixture.language);
  const store = createStore();
  const project = { ...newProjectDefaults(), ...fixture.project } as EditorProject;
  store.set(cells.projectState, project);
  store.set(cells.sourceDuration, fixture.sourceDuration);
  store.set(cells.editorCursorData, fixture.cursorData ?? []);
  store.set(cells.trackSync, fixture.trackSync ?? null);
  store.set(cells.systemAudioDuration, fixture.systemAudioDuration ?? 0);
  store.set(cells.microphoneDuration, fixture.microphoneDuration ?? 0);
  store.set(cells.webcamPath, fixture.webcamPath ?? null);
  root?.unmount();
  root = createRoot(document.getElementById('root')!);
  root.render(
    <I18nextProvider i18n={languages.i18n}>
      <Provider store={store}>
        <ThemeRoot>
          <ToastHost>
            <Host fixture={fixture} />
          </ToastHost>
        </ThemeRoot>
      </Provider>
    </I18nextProvider>,
  );
}

const exportHarness = { openDialog, closes, exportConfig, clickTrack, exportFrame, mp4Reader, avcCodec, streamingExporter, composePool, exportCalibration, exportEstimate, exportTime, newProjectDefaults };

declare global {
  interface Window {
    __vantelorExport?: typeof exportHarness;
  }
}

window.__vantelorExport = exportHarness;
document.body.dataset.harness = 'ready';
