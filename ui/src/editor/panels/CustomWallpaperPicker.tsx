// Picks a picture of the user's own as the background: the core copies it
// into the capture folder (scaled down when large) and the project keeps the
// path relative to that folder.
import { Button, Flex, Spinner, Text } from '@radix-ui/themes';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, reportMessage } from '../../diagnostics/crashReport';
import { convertFileSrc, fileDialogFailureText, invoke } from '../../shell';
import { useToast } from '../../toast/ToastHost';
import { fileExtensionOf, IMAGE_EXTENSIONS, importErrorReason, importErrorTextKey } from './backgroundOptions';
import { openFileDialog } from './openFileDialog';
import { trackEditorEvent, trackPanelEvent } from './panelEvents';

export interface CustomWallpaperPickerProps {
  recordingId: string;
  recordingDir: string;
  value: string | null;
  onChange: (path: string | null) => void;
}

// The missing-file report goes out once per path for the page's life.
const reportedMissing = new Set<string>();

export function CustomWallpaperPicker({ recordingId, recordingDir, value, onChange }: CustomWallpaperPickerProps) {
  const { t } = useTranslation();
  const showToast = useToast();
  const [busy, setBusy] = useState(false);
  const [errorKey, setErrorKey] = useState<string | null>(null);
  const [missing, setMissing] = useState(false);
  const mounted = useRef(true);
  useEffect(() => () => void (mounted.current = false), []);
  useEffect(() => setMissing(false), [value]);

  const src = value ? convertFileSrc(`${recordingDir.replace(/[\\/]+$/, '')}/${value}`) : null;

  const onImageError = () => {
    setMissing(true);
    if (value && !reportedMissing.has(value)) {
      reportedMissing.add(value);
      // Only the extension: a file name may say more than the user wants sent.
      reportMessage('Custom wallpaper file missing', 'custom_wallpaper_missing');
    }
  };

  const pick = async () => {
    trackPanelEvent('click_button', value ? 'button_custom_wallpaper_replace' : 'button_custom_wallpaper_pick');
    setErrorKey(null);
    let path: string | null;
    try {
      path = await openFileDialog([{ name: 'Image', extensions: IMAGE_EXTENSIONS }]);
    } catch (error) {
      const failure = fileDialogFailureText(error, t);
      if (failure) showToast(failure, 'error');
      else reportError(error, 'custom_wallpaper_dialog');
      return;
    }
    if (!path) return;
    setBusy(true);
    try {
      const reply = await invoke('import_custom_wallpaper', { recordingId, srcPath: path });
      onChange(reply.relative_path);
      trackEditorEvent('apply_custom_wallpaper', { width: reply.width, height: reply.height, downsampled: reply.downsampled });
    } catch (error) {
      const reason = importErrorReason(error);
      if (mounted.current) setErrorKey(importErrorTextKey(error));
      trackEditorEvent('error_custom_wallpaper_import', { reason });
      if (reason === 'DecodeError' || reason === 'WriteFailed') {
        reportError(reason, `custom_wallpaper_${reason === 'DecodeError' ? 'decode' : 'write'}`, { srcExtension: fileExtensionOf(path) });
      }
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  const clear = () => {
    trackPanelEvent('click_button', 'button_custom_wallpaper_clear');
    setErrorKey(null);
    onChange(null);
  };

  return (
    <Flex direction="column" gap="2" data-testid="custom-wallpaper-picker">
      <div className="vt-custom-preview" data-testid="custom-wallpaper-preview" data-state={!src ? 'empty' : missing ? 'missing' : 'image'}>
        {!src ? (
          <Text size="1" color="gray">
            {t('editor.background.custom.noImage')}
          </Text>
        ) : missing ? (
          <Text size="1" color="amber" align="center">
            {t('editor.background.custom.missing')}
          </Text>
        ) : (
          <img key={src} src={src} alt="" onError={onImageError} />
        )}
      </div>
      <Flex gap="2">
        <Button size="2" variant="soft" disabled={busy} onClick={() => void pick()} data-testid="custom-wallpaper-pick" style={{ flex: 1 }}>
          {busy ? (
            <>
              <Spinner size="1" />
              {t('editor.background.custom.optimizing')}
            </>
          ) : value ? (
            t('editor.background.custom.replace')
          ) : (
            t('editor.background.custom.choose')
          )}
        </Button>
        {value ? (
          <Button size="2" variant="outline" color="gray" disabled={busy} onClick={clear} data-testid="custom-wallpaper-clear">
            {t('editor.background.custom.clear')}
          </Button>
        ) : null}
      </Flex>
      {errorKey ? (
        <Text size="1" color="red" data-testid="custom-wallpaper-error">
          {t(errorKey)}
        </Text>
      ) : null}
    </Flex>
  );
}
