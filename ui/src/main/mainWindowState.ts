import type { Updater } from '../updater/useUpdater';

export function versionText(version: string): string {
  return version ? `Vantelor v${version}` : 'Vantelor ';
}

export function updateBadgeShown(u: Pick<Updater, 'status' | 'availableVersion'>): boolean {
  return u.status === 'available' && !!u.availableVersion;
}

// Nothing dismisses it: it closes only when the flow leaves these states.
export function forceUpdateOpen(u: Pick<Updater, 'status' | 'isForceUpdate'>): boolean {
  return u.isForceUpdate && (u.status === 'available' || u.status === 'downloading' || u.status === 'ready');
}
