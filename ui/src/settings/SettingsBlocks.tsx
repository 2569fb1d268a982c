import type { ReactNode } from 'react';
import { Icon, type IconName } from '../icons/Icon';

export function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="settings-section">
      <h2 className="settings-section-title">{title}</h2>
      {children}
    </section>
  );
}

export type AlertKind = 'error' | 'success' | 'warning';

export function SettingsAlert({
  kind,
  icon,
  spin,
  children,
  testId,
}: {
  kind: AlertKind;
  icon: IconName;
  spin?: boolean;
  children: ReactNode;
  testId?: string;
}) {
  return (
    <div className={`settings-alert settings-alert-${kind}`} role={kind === 'error' ? 'alert' : 'status'} data-testid={testId}>
      <Icon name={icon} size={16} className={spin ? 'settings-spin' : undefined} />
      <div className="settings-alert-body">{children}</div>
    </div>
  );
}

export function SettingsLoading({ text }: { text: string }) {
  return (
    <div className="settings-loading">
      <Icon name="loader" size={16} className="settings-spin" />
      <span>{text}</span>
    </div>
  );
}

// Shown in place of a web page the system could not open.
export function AddressToCopy({ url, label }: { url: string; label: string }) {
  return (
    <SettingsAlert kind="warning" icon="externalLink" testId="address-to-copy">
      <div>{label}</div>
      <input
        className="settings-address"
        readOnly
        value={url}
        onFocus={(e) => e.currentTarget.select()}
        aria-label={label}
      />
    </SettingsAlert>
  );
}
