import { Button } from '@radix-ui/themes';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { reportError, trackButtonClick } from '../diagnostics';
import { Icon } from '../icons/Icon';
import { SettingsAlert, SettingsSection } from './SettingsBlocks';
import { acceptMessage, canSubmit, checkInquiryImage, INQUIRY_MAX_LENGTH, submitInquiry } from './inquiry';

export interface InquiryDraft {
  message: string;
  image: File | null;
  preview: string | null;
}

// The draft lives in the panel so that switching tabs keeps it.
export function InquiryTab({
  apiBase,
  draft,
  setDraft,
}: {
  apiBase: string;
  draft: InquiryDraft;
  setDraft: (update: (d: InquiryDraft) => InquiryDraft) => void;
}) {
  const { t } = useTranslation();
  const [imageError, setImageError] = useState<string | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const [succeeded, setSucceeded] = useState(false);
  const [submitError, setSubmitError] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const draftRef = useRef(draft);
  draftRef.current = draft;

  useEffect(
    () => () => {
      if (draftRef.current.preview) URL.revokeObjectURL(draftRef.current.preview);
    },
    [],
  );

  const clearImage = () => {
    setDraft((d) => {
      if (d.preview) URL.revokeObjectURL(d.preview);
      return { ...d, image: null, preview: null };
    });
    setImageError(null);
  };

  const chooseFile = (file: File | undefined) => {
    if (fileInput.current) fileInput.current.value = '';
    if (!file) return;
    const refusal = checkInquiryImage(file);
    if (refusal) {
      setImageError(t(refusal));
      return;
    }
    setImageError(null);
    setDraft((d) => ({ ...d, image: file, preview: URL.createObjectURL(file) }));
  };

  const submit = async () => {
    if (!canSubmit(draft.message, submitting)) return;
    trackButtonClick('settings', 'button_submit_inquiry');
    setSubmitting(true);
    setSubmitError(null);
    setSucceeded(false);
    try {
      await submitInquiry(apiBase, draft.message, draft.image);
      setDraft((d) => {
        if (d.preview) URL.revokeObjectURL(d.preview);
        return { message: '', image: null, preview: null };
      });
      setImageError(null);
      setSucceeded(true);
    } catch (err) {
      console.error('Failed to submit inquiry:', err);
      reportError(err, 'inquiry_submit');
      setSubmitError(t('settings.inquiry.error'));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <SettingsSection title={t('settings.inquiry.title')}>
      <p className="settings-inquiry-description">{t('settings.inquiry.description')}</p>
      <div className="settings-inquiry-form">
        {succeeded && (
          <SettingsAlert kind="success" icon="check" testId="inquiry-success">
            {t('settings.inquiry.success')}
          </SettingsAlert>
        )}
        {submitError && (
          <SettingsAlert kind="error" icon="alert" testId="inquiry-error">
            {submitError}
          </SettingsAlert>
        )}
        <div className="settings-inquiry-message">
          <textarea
            className="settings-inquiry-textarea"
            rows={6}
            value={draft.message}
            disabled={submitting}
            placeholder={t('settings.inquiry.messagePlaceholder')}
            data-testid="inquiry-message"
            onChange={(e) => {
              const next = acceptMessage(draft.message, e.target.value);
              if (next === draft.message) return;
              setDraft((d) => ({ ...d, message: next }));
              setSucceeded(false);
            }}
          />
          <span className="settings-inquiry-count" data-testid="inquiry-count">
            {t('settings.inquiry.charCount', { current: draft.message.length, max: INQUIRY_MAX_LENGTH })}
          </span>
        </div>
        <div className="settings-inquiry-image">
          {draft.image && draft.preview ? (
            <>
              <div className="settings-inquiry-preview">
                <img src={draft.preview} alt="" data-testid="inquiry-preview" />
                <button
                  type="button"
                  className="settings-inquiry-remove"
                  aria-label={t('common.buttons.delete')}
                  disabled={submitting}
                  onClick={() => {
                    trackButtonClick('settings', 'button_remove_inquiry_image');
                    clearImage();
                  }}
                >
                  <Icon name="x" size={12} />
                </button>
              </div>
              <span className="settings-inquiry-attached">
                <Icon name="image" size={14} />
                {t('settings.inquiry.imageAttached')}
              </span>
            </>
          ) : (
            <Button variant="soft" color="gray" onClick={() => fileInput.current?.click()} disabled={submitting}>
              <Icon name="image" size={14} />
              {t('settings.inquiry.attachImage')}
            </Button>
          )}
          <input
            ref={fileInput}
            type="file"
            accept="image/*"
            hidden
            data-testid="inquiry-file"
            onChange={(e) => chooseFile(e.target.files?.[0])}
          />
          {imageError && (
            <SettingsAlert kind="warning" icon="warning" testId="inquiry-image-error">
              {imageError}
            </SettingsAlert>
          )}
        </div>
        <div className="settings-inquiry-actions">
          <Button
            onClick={() => void submit()}
            disabled={!canSubmit(draft.message, submitting)}
            data-testid="inquiry-submit"
          >
            <Icon name={submitting ? 'loader' : 'send'} size={14} className={submitting ? 'settings-spin' : undefined} />
            {submitting ? t('settings.inquiry.submitting') : t('settings.inquiry.submit')}
          </Button>
        </div>
      </div>
    </SettingsSection>
  );
}
