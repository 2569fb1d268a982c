import { useEffect } from 'react';
import { listen } from '../shell/events';
import { languageService } from './pageLanguage';
import { LANGUAGE_CHANGED_EVENT } from './service';

// While the calling screen is shown, languages chosen in other windows apply
// here at once.
export function useFollowLanguageChanges(): void {
  useEffect(() => {
    const service = languageService();
    return listen(LANGUAGE_CHANGED_EVENT, (event) => service.applyAnnouncedLanguage(event.payload));
  }, []);
}
