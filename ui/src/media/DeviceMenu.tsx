import { DropdownMenu } from '@radix-ui/themes';
import type { ReactNode } from 'react';
import type { DeviceMenuItem } from './mediaDevices';

// A menu drawn by the page: the web view offers a page no native context menu.
export function DeviceMenu({
  items,
  onOpen,
  onChoose,
  disabled,
  trigger,
  testId,
}: {
  items: DeviceMenuItem[];
  onOpen: () => void;
  onChoose: (id: string | null) => void;
  disabled?: boolean;
  trigger: ReactNode;
  testId: string;
}) {
  return (
    <DropdownMenu.Root
      onOpenChange={(open) => {
        if (open) onOpen();
      }}
    >
      <DropdownMenu.Trigger disabled={disabled}>{trigger}</DropdownMenu.Trigger>
      <DropdownMenu.Content className="device-menu" data-testid={testId} size="1" sideOffset={4} align="center">
        {items.map((item) => (
          <DropdownMenu.CheckboxItem
            key={item.id ?? ''}
            className="device-menu-item"
            checked={item.checked}
            onSelect={() => onChoose(item.id)}
            data-device-id={item.id ?? ''}
          >
            <span className="device-menu-text">{item.text}</span>
          </DropdownMenu.CheckboxItem>
        ))}
      </DropdownMenu.Content>
    </DropdownMenu.Root>
  );
}
