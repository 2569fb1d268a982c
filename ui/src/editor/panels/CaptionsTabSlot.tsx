// Stands where the captions panel goes until it is part of this build.
import { useTranslation } from 'react-i18next';
import { EmptyNote } from './PanelControls';

export function CaptionsTabSlot() {
  const { t } = useTranslation();
  return <EmptyNote testId="captions-slot" title={t('editor.panels.tabs.caption')} body={t('editor.panels.captionsSoon')} />;
}
