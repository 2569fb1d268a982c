// One caption of the result list: compact (time, text, a delete button on hover)
// or, once clicked, a text area that commits on Enter or leaving and restores on
// Escape.
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { trackClickButton } from '../../diagnostics/usageEvents';
import { Icon } from '../../icons/Icon';
import { formatCaptionTime, type CaptionRow } from './captionMapping';

const SCREEN = 'editor';

export function CaptionSegmentRow({
  row,
  onChange,
  onDelete,
}: {
  row: CaptionRow;
  onChange: (text: string) => void;
  onDelete: () => void;
}) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);
  const [draft, setDraft] = useState(row.text);
  const area = useRef<HTMLTextAreaElement>(null);

  useEffect(() => setDraft(row.text), [row.text]);
  useEffect(() => {
    if (editing && area.current) {
      area.current.focus();
      area.current.select();
    }
  }, [editing]);

  const commit = () => {
    setEditing(false);
    if (draft !== row.text) onChange(draft);
  };
  const restore = () => {
    setDraft(row.text);
    setEditing(false);
  };

  if (editing) {
    return (
      <div className="caption-row caption-row-editing" data-caption-index={row.index}>
        <span className="caption-time">{formatCaptionTime(row.startMs)}</span>
        <textarea
          ref={area}
          className="caption-edit"
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={commit}
          onKeyDown={(e) => {
            if (e.key === 'Enter' && !e.shiftKey) {
              e.preventDefault();
              commit();
            } else if (e.key === 'Escape') {
              e.preventDefault();
              restore();
            }
          }}
        />
        <button
          type="button"
          className="caption-icon-button caption-commit"
          aria-label={t('editor.caption.row.commit')}
          // Keeps the focus in the text area so only one commit happens.
          onMouseDown={(e) => e.preventDefault()}
          onClick={commit}
        >
          <Icon name="check" size={14} />
        </button>
      </div>
    );
  }

  return (
    <div
      className={`caption-row${row.willBeExcluded ? ' caption-row-excluded' : ''}`}
      data-caption-index={row.index}
      onClick={() => {
        if (row.willBeExcluded) return;
        trackClickButton(SCREEN, 'button_caption_edit_segment');
        setEditing(true);
      }}
    >
      <span className="caption-time">{formatCaptionTime(row.startMs)}</span>
      <span className="caption-text">{row.text}</span>
      {/* The badge reads "Excluded" in every language. */}
      {row.willBeExcluded && <span className="caption-excluded-badge">Excluded</span>}
      <button
        type="button"
        className="caption-icon-button caption-delete"
        aria-label={t('editor.caption.row.delete')}
        onClick={(e) => {
          e.stopPropagation();
          trackClickButton(SCREEN, 'button_caption_delete_segment');
          onDelete();
        }}
      >
        <Icon name="trash" size={14} />
      </button>
    </div>
  );
}
