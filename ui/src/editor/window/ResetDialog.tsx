import { AlertDialog, Button, Flex } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';

interface ConfirmDialogProps {
  open: boolean;
  title: string;
  description: string;
  cancelLabel: string;
  confirmLabel: string;
  onCancel: () => void;
  onConfirm: () => void;
  testId: string;
  confirmTestId: string;
}

function ConfirmDialog(p: ConfirmDialogProps) {
  return (
    <AlertDialog.Root open={p.open} onOpenChange={(o) => !o && p.onCancel()}>
      <AlertDialog.Content maxWidth="420px" data-testid={p.testId}>
        <AlertDialog.Title>{p.title}</AlertDialog.Title>
        <AlertDialog.Description size="2">{p.description}</AlertDialog.Description>
        <Flex gap="3" mt="4" justify="end">
          <AlertDialog.Cancel>
            <Button variant="soft" color="gray" onClick={p.onCancel}>{p.cancelLabel}</Button>
          </AlertDialog.Cancel>
          <AlertDialog.Action>
            <Button color="red" onClick={p.onConfirm} data-testid={p.confirmTestId}>{p.confirmLabel}</Button>
          </AlertDialog.Action>
        </Flex>
      </AlertDialog.Content>
    </AlertDialog.Root>
  );
}

export function ResetDialog({ open, onCancel, onConfirm }: { open: boolean; onCancel: () => void; onConfirm: () => void }) {
  const { t } = useTranslation();
  return (
    <ConfirmDialog
      open={open}
      title={t('editor.resetConfirm.title')}
      description={t('editor.resetConfirm.description')}
      cancelLabel={t('common.buttons.cancel')}
      confirmLabel={t('editor.reset')}
      onCancel={onCancel}
      onConfirm={onConfirm}
      testId="reset-dialog"
      confirmTestId="reset-confirm"
    />
  );
}

// Asked when the last save before closing failed or did not finish in time.
export function UnsavedCloseDialog({ open, onKeep, onClose }: { open: boolean; onKeep: () => void; onClose: () => void }) {
  const { t } = useTranslation();
  return (
    <ConfirmDialog
      open={open}
      title={t('editor.unsavedClose.title')}
      description={t('editor.unsavedClose.description')}
      cancelLabel={t('editor.unsavedClose.keep')}
      confirmLabel={t('editor.unsavedClose.close')}
      onCancel={onKeep}
      onConfirm={onClose}
      testId="unsaved-close-dialog"
      confirmTestId="close-anyway"
    />
  );
}
