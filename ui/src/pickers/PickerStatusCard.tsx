import { useTranslation } from 'react-i18next';
import { Icon } from '../icons/Icon';

// The centred card of a picker that is loading or has failed.
export function PickerStatusCard({ title, error, onClose }: { title: string; error?: string; onClose?: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="picker-card centered" data-testid={error === undefined ? 'picker-loading' : 'picker-error'}>
      {error === undefined ? <Icon name="loader" size={28} className="picker-spinner" /> : <Icon name="alert" size={28} />}
      <h2>{title}</h2>
      {error !== undefined && <div className="picker-error">{error}</div>}
      {onClose && (
        <div className="picker-buttons">
          <button type="button" className="picker-btn soft" onClick={onClose}>
            {t('common.buttons.close')}
          </button>
        </div>
      )}
    </div>
  );
}

// The foot of a target's card: its physical size and the start button.
export function PickerCardFoot({ width, height, onStart }: { width: number; height: number; onStart: () => void }) {
  const { t } = useTranslation();
  return (
    <>
      <div className="picker-subtitle">
        {width} × {height}
      </div>
      <div className="picker-buttons">
        <button type="button" className="picker-btn" onClick={onStart}>
          {t('capture.picker.startRecording')}
        </button>
      </div>
    </>
  );
}

// The line near the bottom edge: what to do, and Escape to cancel.
export function PickerInstruction({ textKey }: { textKey: string }) {
  const { t } = useTranslation();
  return (
    <div className="picker-instruction">
      {t(textKey)} • {t('capture.picker.escToCancel')}
    </div>
  );
}
