import { useTranslation } from 'react-i18next';
import { reportError, trackAnalyticsEvent } from '../diagnostics';
import { Icon, type IconName } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { useToast } from '../toast/ToastHost';

export interface CaptureSectionProps {
  micDevice: string | null;
  cameraDevice: string | null;
  systemAudioEnabled: boolean;
  disabled: boolean;
}

interface CaptureMode {
  id: 'monitor' | 'window' | 'area';
  icon: IconName;
  command: 'open_monitor_picker' | 'open_window_picker' | 'open_area_selector';
  event: string;
  titleKey: string;
  errorKey: string;
}

const MODES: readonly CaptureMode[] = [
  {
    id: 'monitor',
    icon: 'monitor',
    command: 'open_monitor_picker',
    event: 'monitor_picker_open',
    titleKey: 'capture.titles.recordMonitor',
    errorKey: 'capture.errors.monitorPickerFailed',
  },
  {
    id: 'window',
    icon: 'window',
    command: 'open_window_picker',
    event: 'window_picker_open',
    titleKey: 'capture.titles.recordWindow',
    errorKey: 'capture.errors.windowPickerFailed',
  },
  {
    id: 'area',
    icon: 'area',
    command: 'open_area_selector',
    event: 'area_selector_open',
    titleKey: 'capture.titles.recordArea',
    errorKey: 'capture.errors.areaSelectorFailed',
  },
];

function errorText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  return JSON.stringify(err);
}

// The capture launcher: one button per kind of target, each opening its
// picker with the media choices made below it.
export function CaptureSection({ micDevice, cameraDevice, systemAudioEnabled, disabled }: CaptureSectionProps) {
  const { t } = useTranslation();
  const showToast = useToast();

  const open = async (mode: CaptureMode) => {
    trackAnalyticsEvent(mode.event, {});
    try {
      await invoke(mode.command, { micDevice, cameraDevice, systemAudioEnabled });
    } catch (err) {
      console.error(`Failed to open ${mode.id} picker:`, err);
      reportError(err, `open_${mode.id}_picker`);
      showToast(t(mode.errorKey, { error: errorText(err) }), 'error');
    }
  };

  return (
    <div className="capture-modes" role="group">
      {MODES.map((mode) => (
        <button
          key={mode.id}
          type="button"
          className="capture-mode-btn"
          data-mode={mode.id}
          title={t(mode.titleKey)}
          disabled={disabled}
          onClick={() => void open(mode)}
        >
          <Icon name={mode.icon} size={20} />
          <span>{t(`capture.modes.${mode.id}`)}</span>
        </button>
      ))}
    </div>
  );
}
