// The editor window's own texts (header, timeline, notices), merged into each
// language's "editor" block (languages.ts). English and German live here, the
// other languages in the files beside this one.
import { editorTextsAsian } from './editorTextsAsian';
import { editorTextsEuropean } from './editorTextsEuropean';

import type { EditorTexts } from './editorTextsShape';
export type { EditorTexts };

const ownTexts: Record<string, EditorTexts> = {
  en: {
    errors: {
      loadFailed: 'Failed to load video',
      videoUnplayable: "This recording's video can't be played. The file may be damaged or was not saved completely.",
      cursorDataUnreadable: "This recording's cursor data is damaged and can't be read. The file may have been changed or not saved completely.",
    },
    undo: { label: 'Undo', mac: 'Undo (⌘Z)', windows: 'Undo (Ctrl+Z)' },
    redo: { label: 'Redo', mac: 'Redo (⇧⌘Z)', windows: 'Redo (Ctrl+Shift+Z)' },
    reset: 'Reset',
    resetConfirm: { title: 'Reset All Edits', description: 'All edit settings will be reset to defaults. This action cannot be undone.' },
    exportVideo: 'Export Video',
    closeWindow: 'Close',
    preview: { togglePlayPause: 'Play or pause the preview' },
    controls: { play: 'Play', pause: 'Pause' },
    timeline: {
      splitVideo: 'Split Video', selectedCount: '{{count}} selected', delete: 'Delete', splitAtCursor: 'Split at Cursor',
      splitAtPlayhead: 'Split at Playhead', duplicate: 'Duplicate', empty: 'Empty', restore: 'Restore', removeGap: 'Remove gap',
      noSpaceForSegment: 'Not enough space to add segment',
    },
    zoom: { connectedTooltip: 'These zooms are connected and will transition directly without returning to the default zoom level' },
    notices: {
      unreadable: "This project's saved edits could not be read. Changes you make now will not be saved, so the file stays as it is.",
      setAsideFailed: "This project's saved edits are damaged and could not be moved aside. Changes you make now will not be saved.",
      saveFailed: 'Your latest changes could not be saved. They will be saved again with your next change.',
      soundUnavailable: "The sound could not be started, so the preview plays without sound. Check that the computer's sound output works, then press Play again.",
      playbackFailed: 'Nothing could be played: the video did not start. Press Play to try again; if it keeps failing, reopen the editor.',
    },
    unsavedClose: {
      title: 'Close without saving?',
      description: 'Your latest changes could not be saved. If you close the editor now, they will be lost.',
      keep: 'Keep Editing',
      close: 'Close Anyway',
    },
  },
  de: {
    errors: {
      loadFailed: 'Video konnte nicht geladen werden',
      videoUnplayable: 'Das Video dieser Aufnahme kann nicht abgespielt werden. Die Datei ist möglicherweise beschädigt oder wurde nicht vollständig gespeichert.',
      cursorDataUnreadable: 'Die Mauszeiger-Daten dieser Aufnahme sind beschädigt und können nicht gelesen werden. Die Datei wurde möglicherweise verändert oder nicht vollständig gespeichert.',
    },
    undo: { label: 'Rückgängig', mac: 'Rückgängig (⌘Z)', windows: 'Rückgängig (Strg+Z)' },
    redo: { label: 'Wiederholen', mac: 'Wiederholen (⇧⌘Z)', windows: 'Wiederholen (Strg+Umschalt+Z)' },
    reset: 'Zurücksetzen',
    resetConfirm: {
      title: 'Alle Änderungen zurücksetzen',
      description: 'Alle Bearbeitungen werden auf die Standardwerte zurückgesetzt. Dies kann nicht rückgängig gemacht werden.',
    },
    exportVideo: 'Video exportieren',
    closeWindow: 'Schließen',
    preview: { togglePlayPause: 'Vorschau abspielen oder anhalten' },
    controls: { play: 'Abspielen', pause: 'Pause' },
    timeline: {
      splitVideo: 'Video teilen', selectedCount: '{{count}} ausgewählt', delete: 'Löschen', splitAtCursor: 'Am Mauszeiger teilen',
      splitAtPlayhead: 'Am Abspielkopf teilen', duplicate: 'Duplizieren', empty: 'Leer', restore: 'Wiederherstellen', removeGap: 'Lücke entfernen',
      noSpaceForSegment: 'Nicht genug Platz für ein neues Segment',
    },
    zoom: { connectedTooltip: 'Diese Zooms sind verbunden und gehen direkt ineinander über, ohne zur Standardvergrößerung zurückzukehren' },
    notices: {
      unreadable: 'Die gespeicherten Änderungen dieses Projekts konnten nicht gelesen werden. Neue Änderungen werden nicht gespeichert, damit die Datei erhalten bleibt.',
      setAsideFailed: 'Die gespeicherten Änderungen dieses Projekts sind beschädigt und konnten nicht beiseitegelegt werden. Neue Änderungen werden nicht gespeichert.',
      saveFailed: 'Ihre letzten Änderungen konnten nicht gespeichert werden. Sie werden mit der nächsten Änderung erneut gespeichert.',
      soundUnavailable: 'Der Ton konnte nicht gestartet werden, daher läuft die Vorschau ohne Ton. Prüfen Sie die Tonausgabe des Computers und drücken Sie dann erneut auf „Abspielen“.',
      playbackFailed: 'Es konnte nichts abgespielt werden: Das Video ist nicht gestartet. Drücken Sie erneut auf „Abspielen“; wenn es weiterhin fehlschlägt, öffnen Sie den Editor neu.',
    },
    unsavedClose: {
      title: 'Ohne Speichern schließen?',
      description: 'Ihre letzten Änderungen konnten nicht gespeichert werden. Wenn Sie den Editor jetzt schließen, gehen sie verloren.',
      keep: 'Weiter bearbeiten',
      close: 'Trotzdem schließen',
    },
  },
};

export const editorTexts: Partial<Record<string, EditorTexts>> = { ...ownTexts, ...editorTextsEuropean, ...editorTextsAsian };
