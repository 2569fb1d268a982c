import { useEffect } from 'react';
import { trackScreenView } from './analytics';

export function useScreenView(screenName: string): void {
  useEffect(() => trackScreenView(screenName), [screenName]);
}
