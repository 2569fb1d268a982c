import { AlertDialog, Button, Flex } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';

export function ResetDialog({ open, onCancel, onConfirm }: { open: boolean; onCancel: () => void; onConfirm: () => void }) {
  const { t } = useTranslation();
  return (
    <AlertDialog.Root open={open} onOpenChange={(o) => !o && onCancel()}>
      <AlertDialog.Content maxWidth="420px" data-testid="reset-dialog">
        <AlertDialog.Title>{t('editor.resetConfirm.title')}</AlertDialog.Title>
        <AlertDialog.Description size="2">{t('editor.resetConfirm.description')}</AlertDialog.Description>
        <Flex gap="3" mt="4" justify="end">
          <AlertDialog.Cancel>
            <Button variant="soft" color="gray" onClick={onCancel}>{t('common.buttons.cancel')}</Button>
          </AlertDialog.Cancel>
          <AlertDialog.Action>
            <Button color="red" onClick={onConfirm} data-testid="reset-confirm">{t('editor.reset')}</Button>
          </AlertDialog.Action>
        </Flex>
      </AlertDialog.Content>
    </AlertDialog.Root>
  );
}

// Asked when the last save before closing failed or did not finish in time.
export function UnsavedCloseDialog({ open, onKeep, onClose }: { open: boolean; onKeep: () => void; onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <AlertDialog.Root open={open} onOpenChange={(o) => !o && onKeep()}>
      <AlertDialog.Content maxWidth="420px" data-testid="unsaved-close-dialog">
        <AlertDialog.Title>{t('editor.unsavedClose.title')}</AlertDialog.Title>
        <AlertDialog.Description size="2">{t('editor.unsavedClose.description')}</AlertDialog.Description>
        <Flex gap="3" mt="4" justify="end">
          <AlertDialog.Cancel>
            <Button variant="soft" color="gray" onClick={onKeep}>{t('editor.unsavedClose.keep')}</Button>
          </AlertDialog.Cancel>
          <AlertDialog.Action>
            <Button color="red" onClick={onClose} data-testid="close-anyway">{t('editor.unsavedClose.close')}</Button>
          </AlertDialog.Action>
        </Flex>
      </AlertDialog.Content>
    </AlertDialog.Root>
  );
}
