// What the window shows instead of the editor when the capture cannot be opened.
import { Button, Flex, Text } from '@radix-ui/themes';
import { useTranslation } from 'react-i18next';
import { currentWindow } from '../../shell/window';

// `detail` is the core's own text, for whoever reports the fault; the message is the user's.
export function EditorErrorScreen({ message, detail, testId }: { message: string; detail?: string; testId: string }) {
  const { t } = useTranslation();
  return (
    <div className="editor-error-screen" data-testid={testId}>
      <Flex direction="column" align="center" gap="4" className="editor-error-card">
        <div className="editor-error-icon" aria-hidden="true">
          <svg width="40" height="40" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" strokeLinejoin="round">
            <rect x="2" y="5" width="15" height="14" rx="2" />
            <path d="M17 10l5-3v10l-5-3" />
            <line x1="3" y1="3" x2="21" y2="21" />
          </svg>
        </div>
        <Text size="3" weight="medium" align="center">{message}</Text>
        {detail ? (
          <Text size="1" color="gray" align="center" className="editor-error-detail" data-testid="editor-error-detail">
            {detail}
          </Text>
        ) : null}
        <Button variant="soft" color="gray" onClick={() => void currentWindow().close().catch(() => currentWindow().destroy())}>
          {t('editor.closeWindow')}
        </Button>
      </Flex>
    </div>
  );
}
