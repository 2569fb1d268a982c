import { ComingScreen } from '../app/ComingScreen';
import { ThemeRoot } from '../theme/ThemeRoot';

// The core shows the terms window itself; the page does not ask to be shown.
export function TermsScreen() {
  return (
    <ThemeRoot>
      <ComingScreen titleKey="terms.title" />
    </ThemeRoot>
  );
}
