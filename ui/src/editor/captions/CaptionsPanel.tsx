// The editor side panel's captions tab: choose a speech model, download it on
// first use, transcribe the capture's microphone track, review the captions
// (edit, delete, see which fall into cut-away parts) and place them as text
// overlays. The core does the work; the mapping onto the timeline is in
// captionMapping.ts.
import { Button, Flex, Progress, RadioCards, SegmentedControl, Text } from '@radix-ui/themes';
import { useAtom, useAtomValue, useSetAtom } from 'jotai';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError } from '../../diagnostics/crashReport';
import { trackChangeSelect, trackClickButton } from '../../diagnostics/usageEvents';
import { Icon } from '../../icons/Icon';
import { invoke, listen } from '../../shell';
import type { TimelineTextSegment } from '../timeline/types';
import { captionErrorKind, type CaptionErrorKind } from './captionErrors';
import { CaptionSegmentRow } from './CaptionSegmentRow';
import {
  captionsToTextSegments,
  countCaptionMapping,
  fromCaptionRows,
  mergeTextSegments,
  refreshExclusion,
  toCaptionRows,
  type ApplyMode,
  type CaptionCounts,
  type CaptionRow,
  type KeptRange,
} from './captionMapping';
import {
  captionTranscribeProgressAtom,
  captionTranscribingAtom,
  selectedWhisperModelAtom,
  selectedWhisperModelInstalledAtom,
  whisperDownloadErrorAtom,
  whisperDownloadingAtom,
  whisperDownloadPercentAtom,
  whisperModelsStatusAtom,
  type WhisperModelName,
} from './captionsState';
import './captions.css';

const SCREEN = 'editor';

export interface CaptionsPanelProps {
  // The capture folder; null until the editor knows it.
  recordingDir: string | null;
  // Whether the capture has a microphone track; null while unknown.
  hasMicAudio: boolean | null;
  keptRanges: readonly KeptRange[];
  textSegments: readonly TimelineTextSegment[];
  // One change of the document's text overlays.
  onReplaceTextSegments: (next: TimelineTextSegment[]) => void;
}

// A spinning loader, the bar and the figure. A download without a length may pass
// 100 %: the bar stops full, the figure says what the core said.
function RunProgress({ kind, label, percent, percentText }: { kind: string; label: string; percent: number; percentText: string }) {
  return (
    <div className="captions-progress" data-captions-progress={kind}>
      <Flex align="center" gap="2">
        <Icon name="loader" size={14} className="captions-spin" />
        <Text size="2">{label}</Text>
      </Flex>
      <Progress value={Math.min(100, percent)} max={100} />
      <Text size="1" color="gray">
        {percentText}
      </Text>
    </div>
  );
}

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function CaptionsPanel({ recordingDir, hasMicAudio, keptRanges, textSegments, onReplaceTextSegments }: CaptionsPanelProps) {
  const { t } = useTranslation();
  const [model, setModel] = useAtom(selectedWhisperModelAtom);
  const setStatus = useSetAtom(whisperModelsStatusAtom);
  const installed = useAtomValue(selectedWhisperModelInstalledAtom);
  const [downloading, setDownloading] = useAtom(whisperDownloadingAtom);
  // Set while a download this panel started is in flight.
  const ownDownload = useRef(false);
  const [downloadPercent, setDownloadPercent] = useAtom(whisperDownloadPercentAtom);
  const [downloadError, setDownloadError] = useAtom(whisperDownloadErrorAtom);
  const [transcribing, setTranscribing] = useAtom(captionTranscribingAtom);
  const [transcribeProgress, setTranscribeProgress] = useAtom(captionTranscribeProgressAtom);
  const [rows, setRows] = useState<readonly CaptionRow[]>([]);
  const [counts, setCounts] = useState<CaptionCounts | null>(null);
  const [applyMode, setApplyMode] = useState<ApplyMode>('replace');
  const [transcribeError, setTranscribeError] = useState<CaptionErrorKind | null>(null);
  // The core's text names files and digests; the user reads what it means.
  const shownError = downloadError !== null ? captionErrorKind(downloadError) : transcribeError;

  const refreshStatus = useCallback(
    async (failureLog: string, context: string) => {
      try {
        setStatus(await invoke('get_whisper_models_status'));
      } catch (e) {
        console.error(failureLog, e);
        reportError(e, context);
      }
    },
    [setStatus],
  );

  useEffect(() => {
    void refreshStatus('Failed to fetch Whisper models status:', 'v2_caption_tab_fetch_models');
    const off = [
      listen('whisper-download-progress', (e) => setDownloadPercent(e.payload.percent)),
      listen('whisper-download-complete', () => {
        setDownloading(false);
        setDownloadPercent(0);
        void refreshStatus('Failed to refresh models status:', 'whisper_models_status_refresh');
      }),
      listen('whisper-download-error', (e) => {
        // Events come on their own channel and can trail the command's answer: one
        // of an earlier, failed download may arrive while a new one runs. This
        // panel's own download answers for itself.
        if (ownDownload.current) return;
        setDownloading(false);
        setDownloadPercent(0);
        setDownloadError(e.payload);
      }),
      listen('whisper-transcribe-progress', (e) => setTranscribeProgress(e.payload.progress)),
    ];
    return () => off.forEach((f) => f());
  }, [refreshStatus, setDownloadError, setDownloadPercent, setDownloading, setTranscribeProgress]);

  // The flags follow the cuts and the number of rows, not edits of a row's text.
  useEffect(() => {
    if (rows.length === 0) return;
    const next = refreshExclusion(rows, keptRanges);
    setCounts(next.counts);
    if (next.rows !== rows) setRows(next.rows);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [keptRanges, rows.length]);

  const chooseModel = (value: string) => {
    trackChangeSelect(SCREEN, 'select_whisper_model_v2', value);
    setModel(value as WhisperModelName);
    setDownloadError(null);
    setTranscribeError(null);
  };

  const download = async (): Promise<boolean> => {
    ownDownload.current = true;
    setDownloading(true);
    setDownloadPercent(0);
    setDownloadError(null);
    try {
      await invoke('download_whisper_model', { model });
      setStatus(await invoke('get_whisper_models_status'));
      return true;
    } catch (e) {
      console.error('Failed to download Whisper model:', e);
      reportError(e, 'v2_caption_tab_download_model', { model });
      setDownloadError(errorText(e));
      return false;
    } finally {
      ownDownload.current = false;
      setDownloading(false);
      setDownloadPercent(0);
    }
  };

  // A model file that is there but cannot be loaded stays "installed", so
  // Generate alone would fail the same way each time: it is removed and fetched
  // again.
  const redownload = async () => {
    trackClickButton(SCREEN, 'button_redownload_whisper_model');
    setTranscribeError(null);
    try {
      await invoke('delete_whisper_model', { model });
      setStatus(await invoke('get_whisper_models_status'));
    } catch (e) {
      console.error('Failed to remove the unusable Whisper model:', e);
      reportError(e, 'v2_caption_tab_redownload_model', { model });
      setTranscribeError(captionErrorKind(errorText(e)));
      return;
    }
    await download();
  };

  const generate = async () => {
    if (!recordingDir) {
      console.error('Recording directory not available');
      return;
    }
    trackClickButton(SCREEN, 'button_generate_captions_v2');
    setDownloadError(null);
    setTranscribeError(null);
    if (!installed && !(await download())) return;
    setTranscribing(true);
    setRows([]);
    setCounts(null);
    setTranscribeProgress(0);
    try {
      const result = await invoke('transcribe_audio', { audioPath: `${recordingDir}/mic_audio.wav`, model });
      setRows(toCaptionRows(result, keptRanges));
      setCounts(countCaptionMapping(result, keptRanges));
    } catch (e) {
      console.error('Failed to transcribe:', e);
      reportError(e, 'v2_caption_tab_transcribe', { model });
      setTranscribeError(captionErrorKind(errorText(e)));
      setRows([]);
      setCounts(null);
    } finally {
      setTranscribing(false);
      setTranscribeProgress(0);
    }
  };

  const apply = () => {
    if (rows.length === 0) return;
    trackClickButton(SCREEN, 'button_apply_captions_v2');
    const made = captionsToTextSegments(fromCaptionRows(rows), keptRanges);
    onReplaceTextSegments(mergeTextSegments(textSegments, made.segments, applyMode));
  };

  const chooseApplyMode = (value: string) => {
    trackChangeSelect(SCREEN, 'select_caption_apply_mode', value);
    setApplyMode(value as ApplyMode);
  };

  const busy = downloading || transcribing;

  if (hasMicAudio === false) {
    return (
      <div className="captions-panel captions-no-mic" data-captions="no-mic">
        <div className="captions-no-mic-badge">
          <Icon name="alert" size={22} />
        </div>
        <Text as="p" size="3" weight="medium">
          {t('editor.caption.noMicAudio')}
        </Text>
        <Text as="p" size="2" color="gray">
          {t('editor.caption.noMicAudioDescription')}
        </Text>
      </div>
    );
  }

  return (
    <div className="captions-panel" data-captions="ready">
      <Text as="p" size="3" weight="bold">
        {t('editor.caption.title')}
      </Text>

      <Flex direction="column" gap="2">
        <Text as="label" size="2" weight="medium">
          {t('editor.caption.modelSelection.title')}
        </Text>
        <RadioCards.Root value={model} onValueChange={chooseModel} columns="2" size="1" disabled={busy}>
          <RadioCards.Item value="small" data-model="small">
            <Flex direction="column">
              <Text size="2" weight="bold">
                {t('editor.caption.modelSelection.fast')}
              </Text>
              <Text size="1" color="gray">
                {t('editor.caption.modelSelection.fastDescription')}
              </Text>
            </Flex>
          </RadioCards.Item>
          <RadioCards.Item value="medium" data-model="medium">
            <Flex direction="column">
              <Text size="2" weight="bold">
                {t('editor.caption.modelSelection.accurate')}
              </Text>
              <Text size="1" color="gray">
                {t('editor.caption.modelSelection.accurateDescription')}
              </Text>
            </Flex>
          </RadioCards.Item>
        </RadioCards.Root>
        <Text as="p" size="1" color="gray">
          {t('editor.caption.modelSelection.firstUseNote')}
        </Text>
      </Flex>

      {shownError && (
        <div className="captions-error" role="alert" data-captions-error={shownError}>
          <Icon name="alert" size={14} />
          <div className="captions-error-body">
            <span>{t(`editor.caption.errors.${shownError}`)}</span>
            {shownError === 'unusable' && installed && (
              <Button size="1" variant="soft" color="red" onClick={() => void redownload()} data-action="redownload">
                {t('editor.caption.redownload')}
              </Button>
            )}
          </div>
        </div>
      )}

      {downloading && (
        <RunProgress
          kind="download"
          label={t('editor.caption.download.downloading')}
          percent={downloadPercent}
          percentText={t('editor.caption.download.progress', { percent: downloadPercent })}
        />
      )}

      {transcribing && (
        <RunProgress
          kind="transcribe"
          label={t('editor.caption.transcribe.generating')}
          percent={transcribeProgress}
          percentText={t('editor.caption.transcribe.progress', { percent: transcribeProgress })}
        />
      )}

      {!busy && (
        <Button size="2" onClick={() => void generate()} data-action="generate">
          {rows.length > 0 ? t('editor.caption.transcribe.regenerateButton') : t('editor.caption.transcribe.button')}
        </Button>
      )}

      {rows.length > 0 && (
        <Flex direction="column" gap="3">
          {counts && counts.excluded > 0 && (
            <div className="captions-warning" data-captions="mapping-warning">
              <Icon name="info" size={14} />
              <span>{t('editor.caption.mappingWarning', { excluded: counts.excluded, total: counts.total })}</span>
            </div>
          )}
          <Flex direction="column" gap="1">
            <Text size="2" weight="medium">
              {t('editor.caption.applyMode.title')}
            </Text>
            <SegmentedControl.Root value={applyMode} onValueChange={chooseApplyMode} size="1">
              <SegmentedControl.Item value="replace">{t('editor.caption.applyMode.replace')}</SegmentedControl.Item>
              <SegmentedControl.Item value="add">{t('editor.caption.applyMode.add')}</SegmentedControl.Item>
            </SegmentedControl.Root>
            <Text size="1" color="gray">
              {applyMode === 'replace' ? t('editor.caption.applyMode.replaceDescription') : t('editor.caption.applyMode.addDescription')}
            </Text>
          </Flex>
          <Flex direction="column" gap="1">
            <Button variant="outline" onClick={apply} disabled={!counts || counts.mapped === 0} data-action="apply">
              {t('editor.caption.apply.button')}
            </Button>
            {counts && (
              <Text size="1" color="gray" align="center" data-captions="apply-info">
                {t('editor.caption.apply.info', { count: counts.mapped })}
              </Text>
            )}
          </Flex>
          <Flex justify="between" align="center">
            <Text size="2" weight="medium">
              {t('editor.caption.transcribe.result')}
            </Text>
            <Text size="1" color="gray" data-captions="row-count">
              {t('text.segmentCount', { count: rows.length })}
            </Text>
          </Flex>
          <div className="captions-list">
            {rows.map((row, i) => (
              <CaptionSegmentRow
                key={`${row.index}-${row.startMs}`}
                row={row}
                onChange={(text) => setRows((prev) => prev.map((r, j) => (j === i ? { ...r, text } : r)))}
                onDelete={() => setRows((prev) => prev.filter((_, j) => j !== i))}
              />
            ))}
          </div>
        </Flex>
      )}
    </div>
  );
}
