import { useTranslation } from 'react-i18next';
import { reportError, trackAnalyticsEvent } from '../diagnostics';
import { Icon, type IconName } from '../icons/Icon';
import { invoke } from '../shell/ipc';
import { useToast } from '../toast/ToastHost';
import { errorText } from './pickerPage';

export interface SimpleCaptureSelectorProps {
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
  errorKey: string | null;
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
    // The area selector's failure is reported only: its pickers show nothing either.
    errorKey: null,
  },
];

// The capture launcher: one button per kind of target, each opening its
// picker with the media choices made below it.
export function SimpleCaptureSelector({ micDevice, cameraDevice, systemAudioEnabled, disabled }: SimpleCaptureSelectorProps) {
  const { t } = useTranslation();
  const showToast = useToast();

  const open = async (mode: CaptureMode) => {
    trackAnalyticsEvent(mode.event, {});
    try {
      await invoke(mode.command, { micDevice, cameraDevice, systemAudioEnabled });
    } catch (err) {
      console.error(`Failed to open ${mode.id} picker:`, err);
      reportError(err, mode.command);
      if (mode.errorKey) showToast(t(mode.errorKey, { error: errorText(err) }), 'error');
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
