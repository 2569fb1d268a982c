import { useTranslation } from 'react-i18next';
import { Icon } from '../icons/Icon';
import './libraryContent.css';

// The recordings library's body. Until it lists captures it shows its empty state.
export function LibraryContent() {
  const { t } = useTranslation();
  return (
    <div className="library-content">
      <div className="library-header" data-morva-drag-region="">
        <h1 className="library-title">{t('window.myVideos')}</h1>
      </div>
      <div className="library-empty" data-testid="library-empty">
        <Icon name="film" size={32} className="library-empty-icon" />
        <p className="library-empty-title">{t('library.emptyTitle')}</p>
        <p className="library-empty-text">{t('library.emptyDescription')}</p>
      </div>
    </div>
  );
}
