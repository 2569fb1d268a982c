// The header: undo and redo, the capture's title, reset and export. It is the
// window's drag region.
import { Button, IconButton, Tooltip } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';
import { isMacPlatform } from '../platform';

export interface EditorHeaderProps {
  title: string;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
  onReset: () => void;
  onExport: () => void;
}

export function EditorHeader(p: EditorHeaderProps) {
  const { t } = useTranslation();
  const mac = isMacPlatform();
  return (
    <header className="editor-header" data-tauri-drag-region>
      <div className={mac ? 'editor-traffic-spacer' : undefined} aria-hidden />
      <div className="editor-header-side">
        <Tooltip content={t(mac ? 'editor.undo.mac' : 'editor.undo.windows')}>
          <IconButton variant="ghost" color="gray" disabled={!p.canUndo} onClick={p.onUndo} aria-label={t('editor.undo.label')} data-testid="undo">
            <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round"><path d="M9 14L4 9l5-5" /><path d="M4 9h10.5a5.5 5.5 0 010 11H11" /></svg>
          </IconButton>
        </Tooltip>
        <Tooltip content={t(mac ? 'editor.redo.mac' : 'editor.redo.windows')}>
          <IconButton variant="ghost" color="gray" disabled={!p.canRedo} onClick={p.onRedo} aria-label={t('editor.redo.label')} data-testid="redo">
            <svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" strokeLinejoin="round"><path d="M15 14l5-5-5-5" /><path d="M20 9H9.5a5.5 5.5 0 000 11H13" /></svg>
          </IconButton>
        </Tooltip>
      </div>
      <div className="editor-title" title={p.title} data-testid="editor-title">{p.title}</div>
      <div className="editor-header-side end">
        <Button variant="soft" color="gray" size="2" onClick={p.onReset} data-testid="reset">{t('editor.reset')}</Button>
        <Button size="2" onClick={p.onExport} data-testid="export">{t('editor.exportVideo')}</Button>
      </div>
      <div className="editor-titlebar-spacer" aria-hidden />
    </header>
  );
}
