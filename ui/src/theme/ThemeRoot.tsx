import { Theme } from '@radix-ui/themes';
import { useEffect, useState, type ReactNode } from 'react';

export type Appearance = 'dark' | 'light';

const DARK_QUERY = '(prefers-color-scheme: dark)';

function darkQuery(): MediaQueryList | null {
  try {
    return typeof matchMedia === 'function' ? matchMedia(DARK_QUERY) : null;
  } catch {
    return null;
  }
}

// Follows the system colour scheme while shown; dark when it can't be asked.
export function useSystemAppearance(): Appearance {
  const [appearance, setAppearance] = useState<Appearance>(() => {
    const query = darkQuery();
    return query === null || query.matches ? 'dark' : 'light';
  });
  useEffect(() => {
    const query = darkQuery();
    if (!query) return;
    const onChange = () => setAppearance(query.matches ? 'dark' : 'light');
    onChange();
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, []);
  return appearance;
}

export function ThemeRoot({ children }: { children: ReactNode }) {
  const appearance = useSystemAppearance();
  return (
    <Theme appearance={appearance} accentColor="red" hasBackground={false}>
      {children}
    </Theme>
  );
}
