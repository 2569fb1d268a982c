// The editor's export dialog: format, resolution, GIF frame rate and the
// compressed copy, with the output size and the estimates; then the progress
// of the run with a preview of its frames. The project comes from the editor's
// state cells; the editor gives the capture's paths.
import { Button, Callout, Dialog, Flex, Spinner, Switch, Text } from '@radix-ui/themes';
import { useAtomValue } from 'jotai';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError } from '../diagnostics';
import { trackClickButton, trackCloseDialog, trackOpenDialog } from '../diagnostics/usageEvents';
import type { CursorSnapshot } from '../editor/cursor/types';
import {
  editorCursorData, mainVideoElement, micAudioOffsetCell, projectState, sourceDuration, systemAudioOffsetCell,
  webcamOffsetCell, webcamPath as webcamPathCell,
} from '../editor/state/cells';
import { fileDialogFailureText, invoke, saveFileDialog } from '../shell';
import { useToast } from '../toast/ToastHost';
import { exportDialogView, RunStateHold } from './exportDialogView';
import { EXPORT_FORMATS, exportFilterFor, GIF_FPS_CHOICES, makeDefaultExportName, RESOLUTION_LABELS, resolutionsFor, type ExportFormat } from './exportSizes';
import { PROGRESS_IDS, useV2Export } from './useV2Export';
import './exportDialog.css';

const SCREEN = 'export_dialog';
const DIALOG_ID = 'dialog_export_v2';
const TIP_COUNT = 5;
const TIP_MS = 6000;

export interface ExportDialogProps {
  open: boolean;
  onClose: () => void;
  recordingId: string;
  videoPath: string;
  captureScaleFactor: number;
  // What the editor knows beyond its cells; the defaults read the cells.
  videoWidth?: number;
  videoHeight?: number;
  cursorData?: CursorSnapshot[];
  cursorBounds?: { minX: number; maxX: number; minY: number; maxY: number };
  email?: string | null;
  shareEmail?: boolean;
}

function randomTip(previous: number): number {
  if (TIP_COUNT < 2) return 1;
  let next = previous;
  while (next === previous) next = 1 + Math.floor(Math.random() * TIP_COUNT);
  return next;
}

function Tile({ selected, onClick, children, testId }: { selected: boolean; onClick: () => void; children: React.ReactNode; testId: string }) {
  return (
    <button type="button" className="export-tile" data-selected={selected} aria-pressed={selected} onClick={onClick} data-testid={testId}>
      {children}
    </button>
  );
}

export function ExportDialog(props: ExportDialogProps) {
  const { t } = useTranslation();
  const showToast = useToast();
  const project = useAtomValue(projectState);
  const video = useAtomValue(mainVideoElement);
  const measuredDuration = useAtomValue(sourceDuration);
  const cellCursor = useAtomValue(editorCursorData);
  const webcam = useAtomValue(webcamPathCell);
  const systemOffset = useAtomValue(systemAudioOffsetCell);
  const micOffset = useAtomValue(micAudioOffsetCell);
  const webcamOffset = useAtomValue(webcamOffsetCell);
  const videoWidth = props.videoWidth ?? (video?.videoWidth || 1920);
  const videoHeight = props.videoHeight ?? (video?.videoHeight || 1080);
  const cursorData = props.cursorData ?? cellCursor;

  const exp = useV2Export(
    {
      project, videoPath: props.videoPath, videoWidth, videoHeight, captureScaleFactor: props.captureScaleFactor,
      sourceDuration: measuredDuration, cursorData, cursorBounds: props.cursorBounds, webcamPath: webcam,
      systemAudioOffset: systemOffset, micAudioOffset: micOffset, webcamOffset, email: props.email, shareEmail: props.shareEmail,
    },
    // Closed first: a closing dialog keeps drawing the finished run, whatever the reset leaves behind it.
    () => {
      props.onClose();
      exp.resetState();
    },
  );
  const { settings } = exp;
  const [hold] = useState(() => new RunStateHold(exp.state));
  const state = hold.shown(props.open, exp.state);
  const view = exportDialogView(state);
  const [choosing, setChoosing] = useState(false);
  const [tip, setTip] = useState(() => randomTip(0));
  const exporting = state.isExporting;
  const pct = state.progress?.percentage ?? 0;

  useEffect(() => {
    if (!exporting) return;
    const timer = setInterval(() => setTip((p) => randomTip(p)), TIP_MS);
    return () => clearInterval(timer);
  }, [exporting]);

  const requestClose = () => {
    if (exporting && pct < 100) return;
    trackCloseDialog(SCREEN, DIALOG_ID);
    props.onClose();
  };

  const onExport = async () => {
    trackClickButton(SCREEN, 'button_export_v2', { format: settings.format, resolution: settings.resolution, fps: settings.format === 'gif' ? settings.gifFps : settings.fps });
    setChoosing(true);
    let path: string | null = null;
    try {
      const ext = EXPORT_FORMATS[settings.format].extension;
      path = await saveFileDialog({
        // Named, the desktop's dialog says what it saves rather than the program that draws it.
        title: t('export.title'),
        defaultPath: makeDefaultExportName(props.videoPath, ext),
        filters: [exportFilterFor(settings.format)],
      });
    } catch (error) {
      console.error('Failed to start export:', error);
      // A desktop without a dialog is the user's to fix: said, not reported.
      const failure = fileDialogFailureText(error, t);
      if (failure) showToast(failure, 'error');
      else reportError(error, 'v2_export_panel_start_export', { format: settings.format, resolution: settings.resolution });
    } finally {
      setChoosing(false);
    }
    if (path) void exp.startExport(path);
  };

  const choose = (element: string, value: string | number, change: Parameters<typeof exp.updateSettings>[0]) => {
    void invoke('track_analytics_event', { eventName: 'change_select', params: { screen_name: SCREEN, element_id: element, value: String(value) } }).catch(() => {});
    exp.updateSettings(change);
  };

  const size = exp.outputSize;
  const estTime = exp.getEstimatedTime();
  const stageText =
    state.progress?.stage === 'compressing' ? t('export.compressVideo.progress')
      : state.progress?.stage === 'gif' ? t('export.gif.progress')
        : pct >= 100 ? t('export.progress.finalizing') : t('export.progress.encoding');

  return (
    <Dialog.Root
      open={props.open}
      onOpenChange={(open) => {
        if (open) trackOpenDialog(SCREEN, DIALOG_ID);
        else requestClose();
      }}
    >
      <Dialog.Content maxWidth="500px" className="export-dialog" aria-describedby={undefined} data-testid="export-dialog" data-recording-id={props.recordingId}
        onEscapeKeyDown={(e) => exporting && pct < 100 && e.preventDefault()}
        onPointerDownOutside={(e) => exporting && pct < 100 && e.preventDefault()}
      >
        <Dialog.Title>{t('export.title')}</Dialog.Title>
        {view === 'settings' ? (
          <Flex direction="column" gap="4" data-testid="export-settings">
            <section>
              <Text as="div" size="2" weight="medium" mb="2">{t('export.format')}</Text>
              <div className="export-tiles export-tiles-2">
                {(['mp4', 'gif'] as ExportFormat[]).map((f) => (
                  <Tile key={f} selected={settings.format === f} onClick={() => choose('select_format_v2', f, { format: f })} testId={`format-${f}`}>
                    {EXPORT_FORMATS[f].label}
                  </Tile>
                ))}
              </div>
            </section>
            <section>
              <Flex justify="between" mb="2">
                <Text size="2" weight="medium">{t('export.resolution')}</Text>
                <Text size="2" color="gray" data-testid="export-size">{size.width} × {size.height}</Text>
              </Flex>
              <div className="export-tiles">
                {resolutionsFor(settings.format, props.captureScaleFactor).map((r) => (
                  <Tile key={r} selected={settings.resolution === r} onClick={() => choose('select_resolution_v2', r, { resolution: r })} testId={`resolution-${r}`}>
                    {RESOLUTION_LABELS[r]}
                  </Tile>
                ))}
              </div>
            </section>
            {settings.format === 'gif' && (
              <section>
                <Text as="div" size="2" weight="medium" mb="2">{t('export.frameRate')}</Text>
                <div className="export-tiles export-tiles-3">
                  {GIF_FPS_CHOICES.map((f) => (
                    <Tile key={f} selected={settings.gifFps === f} onClick={() => choose('select_gif_fps_v2', f, { gifFps: f })} testId={`gif-fps-${f}`}>
                      {t('export.fpsUnit', { fps: f })}
                    </Tile>
                  ))}
                </div>
              </section>
            )}
            {settings.format === 'mp4' && (
              <Flex className="export-switch" justify="between" align="center" gap="3" asChild>
                <label>
                  <span>
                    <Text as="div" size="2" weight="medium">{t('export.compressVideo.title')}</Text>
                    <Text as="div" size="1" color="gray">{t('export.compressVideo.description')}</Text>
                  </span>
                  <Switch
                    checked={settings.compressVideo}
                    data-testid="compress-switch"
                    onCheckedChange={(v) => {
                      void invoke('track_analytics_event', { eventName: 'change_toggle', params: { screen_name: SCREEN, element_id: 'toggle_compress_video', enabled: v } }).catch(() => {});
                      exp.updateSettings({ compressVideo: v });
                    }}
                  />
                </label>
              </Flex>
            )}
            <div className="export-estimates">
              <div>
                <Text as="div" size="1" color="gray">{t('export.estimatedSize')}</Text>
                <Text as="div" size="3" weight="medium" data-testid="estimated-size">{exp.getEstimatedFileSize()}</Text>
              </div>
              <div>
                <Text as="div" size="1" color="gray">{t('export.estimatedTime')}</Text>
                <Text as="div" size="3" weight="medium" data-testid="estimated-time">{t(`export.units.${estTime.unit}`, { n: estTime.amount })}</Text>
              </div>
            </div>
            {settings.format === 'gif' && exp.timelineDuration > 30 && (
              <Callout.Root color="amber" size="1"><Callout.Text>{t('export.gif.longVideoWarning')}</Callout.Text></Callout.Root>
            )}
            {state.error && (
              <Callout.Root color="red" size="1" data-testid="export-error" role="alert">
                <Callout.Text><strong>{t('export.failed')}</strong><br />{state.error}</Callout.Text>
              </Callout.Root>
            )}
            {state.warnings?.motionBlurDisabled && (
              <Callout.Root color="amber" size="1"><Callout.Text>{t('export.motionBlurDisabled')}</Callout.Text></Callout.Root>
            )}
            <Flex gap="3" justify="end">
              <Button variant="soft" color="gray" onClick={requestClose}>{t('common.buttons.cancel')}</Button>
              <Button onClick={() => void onExport()} disabled={choosing} data-testid="export-button">
                {choosing && <Spinner />}
                {t('export.exportVideo')}
              </Button>
            </Flex>
          </Flex>
        ) : (
          <Flex direction="column" gap="3" align="center" data-testid="export-progress" data-view={view}>
            <div className="export-preview">
              <canvas id={PROGRESS_IDS.canvas} width={320} height={180} />
              <span id={PROGRESS_IDS.badge} className="export-badge" data-done={pct >= 100}>
                {Math.round(pct)}%
              </span>
            </div>
            <Text size="2" weight="medium" data-testid="export-stage">{stageText}</Text>
            {pct < 100 && (
              <>
                <Text size="1" color="gray">
                  {t('export.progress.elapsed')} <span id={PROGRESS_IDS.elapsed}>{Math.floor(state.progress?.elapsed ?? 0)}s</span>
                  {' / '}{t('export.estimatedTime')} <span id={PROGRESS_IDS.total}>{Math.ceil((state.progress?.elapsed ?? 0) + (state.progress?.estimatedTimeRemaining ?? 0))}s</span>
                </Text>
                <div className="export-tip" data-testid="export-tip">{t(`export.progress.tips.tip${tip}`)}</div>
                <Button variant="soft" color="red" data-testid="cancel-export"
                  onClick={() => {
                    trackClickButton(SCREEN, 'button_cancel_export_v2');
                    exp.cancelExport();
                  }}
                >
                  {t('export.cancelExport')}
                </Button>
              </>
            )}
          </Flex>
        )}
      </Dialog.Content>
    </Dialog.Root>
  );
}
