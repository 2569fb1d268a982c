// The editor window's texts in French, Italian, Spanish, Portuguese, Russian
// and Turkish (see editorTexts.ts).
import type { EditorTexts } from './editorTextsShape';

const fr: EditorTexts = {
  errors: {
    loadFailed: 'Impossible de charger la vidéo',
    videoUnplayable: "La vidéo de cet enregistrement ne peut pas être lue. Le fichier est peut-être endommagé ou n'a pas été enregistré entièrement.",
    cursorDataUnreadable: "Les données du curseur de cet enregistrement sont endommagées et ne peuvent pas être lues. Le fichier a peut-être été modifié ou n'a pas été enregistré entièrement.",
  },
  undo: { label: 'Annuler', mac: 'Annuler (⌘Z)', windows: 'Annuler (Ctrl+Z)' },
  redo: { label: 'Rétablir', mac: 'Rétablir (⇧⌘Z)', windows: 'Rétablir (Ctrl+Shift+Z)' },
  reset: 'Réinitialiser',
  resetConfirm: { title: 'Réinitialiser toutes les modifications', description: 'Tous les réglages de montage reviendront à leurs valeurs par défaut. Cette action est irréversible.' },
  exportVideo: 'Exporter la vidéo',
  closeWindow: 'Fermer',
  preview: { togglePlayPause: "Lire ou mettre en pause l'aperçu" },
  controls: { play: 'Lire', pause: 'Pause' },
  timeline: {
    splitVideo: 'Couper la vidéo', selectedCount: '{{count}} sélectionné(s)', delete: 'Supprimer', splitAtCursor: 'Couper au curseur',
    splitAtPlayhead: 'Couper à la tête de lecture', duplicate: 'Dupliquer', empty: 'Vide', restore: 'Restaurer', removeGap: 'Supprimer le blanc',
    noSpaceForSegment: "Pas assez d'espace pour ajouter un segment",
  },
  zoom: { connectedTooltip: 'Ces zooms sont liés et s’enchaînent directement sans revenir au zoom par défaut' },
  notices: {
    unreadable: "Les modifications enregistrées de ce projet sont illisibles. Vos nouvelles modifications ne seront pas enregistrées, afin de laisser le fichier intact.",
    setAsideFailed: "Les modifications enregistrées de ce projet sont endommagées et n'ont pas pu être mises de côté. Vos nouvelles modifications ne seront pas enregistrées.",
    saveFailed: "Vos dernières modifications n'ont pas pu être enregistrées. Elles le seront à votre prochaine modification.",
    soundUnavailable: "Le son n'a pas pu démarrer : l'aperçu est lu sans son. Vérifiez la sortie audio de l'ordinateur, puis appuyez de nouveau sur « Lire ».",
    playbackFailed: "Rien n'a pu être lu : la vidéo n'a pas démarré. Appuyez de nouveau sur « Lire » ; si l'échec persiste, rouvrez l'éditeur.",
  },
  unsavedClose: {
    title: 'Fermer sans enregistrer ?',
    description: "Vos dernières modifications n'ont pas pu être enregistrées. Si vous fermez l'éditeur maintenant, elles seront perdues.",
    keep: "Continuer l'édition",
    close: 'Fermer quand même',
  },
};

const it: EditorTexts = {
  errors: {
    loadFailed: 'Impossibile caricare il video',
    videoUnplayable: 'Il video di questa registrazione non può essere riprodotto. Il file potrebbe essere danneggiato o non salvato del tutto.',
    cursorDataUnreadable: 'I dati del cursore di questa registrazione sono danneggiati e non possono essere letti. Il file potrebbe essere stato modificato o non salvato del tutto.',
  },
  undo: { label: 'Annulla', mac: 'Annulla (⌘Z)', windows: 'Annulla (Ctrl+Z)' },
  redo: { label: 'Ripeti', mac: 'Ripeti (⇧⌘Z)', windows: 'Ripeti (Ctrl+Shift+Z)' },
  reset: 'Ripristina',
  resetConfirm: { title: 'Ripristina tutte le modifiche', description: 'Tutte le impostazioni di modifica torneranno ai valori predefiniti. Questa azione non può essere annullata.' },
  exportVideo: 'Esporta video',
  closeWindow: 'Chiudi',
  preview: { togglePlayPause: "Riproduci o metti in pausa l'anteprima" },
  controls: { play: 'Riproduci', pause: 'Pausa' },
  timeline: {
    splitVideo: 'Dividi video', selectedCount: '{{count}} selezionati', delete: 'Elimina', splitAtCursor: 'Dividi al cursore',
    splitAtPlayhead: 'Dividi alla testina', duplicate: 'Duplica', empty: 'Vuoto', restore: 'Ripristina', removeGap: 'Rimuovi spazio',
    noSpaceForSegment: 'Spazio insufficiente per aggiungere un segmento',
  },
  zoom: { connectedTooltip: 'Questi zoom sono collegati e passano direttamente dall’uno all’altro senza tornare allo zoom predefinito' },
  notices: {
    unreadable: 'Le modifiche salvate di questo progetto non sono leggibili. Le modifiche che fai ora non verranno salvate, così il file resta com’è.',
    setAsideFailed: 'Le modifiche salvate di questo progetto sono danneggiate e non è stato possibile metterle da parte. Le modifiche che fai ora non verranno salvate.',
    saveFailed: 'Non è stato possibile salvare le ultime modifiche. Verranno salvate di nuovo alla prossima modifica.',
    soundUnavailable: "Non è stato possibile avviare l'audio: l'anteprima viene riprodotta senza suono. Controlla l'uscita audio del computer, poi premi di nuovo Riproduci.",
    playbackFailed: "Non è stato possibile riprodurre nulla: il video non è partito. Premi di nuovo Riproduci; se continua a non funzionare, riapri l'editor.",
  },
  unsavedClose: {
    title: 'Chiudere senza salvare?',
    description: "Non è stato possibile salvare le ultime modifiche. Se chiudi l'editor ora, andranno perse.",
    keep: 'Continua a modificare',
    close: 'Chiudi comunque',
  },
};

const es: EditorTexts = {
  errors: {
    loadFailed: 'No se pudo cargar el vídeo',
    videoUnplayable: 'El vídeo de esta grabación no se puede reproducir. Puede que el archivo esté dañado o no se guardara por completo.',
    cursorDataUnreadable: 'Los datos del cursor de esta grabación están dañados y no se pueden leer. Puede que el archivo se haya modificado o no se guardara por completo.',
  },
  undo: { label: 'Deshacer', mac: 'Deshacer (⌘Z)', windows: 'Deshacer (Ctrl+Z)' },
  redo: { label: 'Rehacer', mac: 'Rehacer (⇧⌘Z)', windows: 'Rehacer (Ctrl+Shift+Z)' },
  reset: 'Restablecer',
  resetConfirm: { title: 'Restablecer todos los cambios', description: 'Todos los ajustes de edición volverán a sus valores predeterminados. Esta acción no se puede deshacer.' },
  exportVideo: 'Exportar vídeo',
  closeWindow: 'Cerrar',
  preview: { togglePlayPause: 'Reproducir o pausar la vista previa' },
  controls: { play: 'Reproducir', pause: 'Pausa' },
  timeline: {
    splitVideo: 'Dividir vídeo', selectedCount: '{{count}} seleccionados', delete: 'Eliminar', splitAtCursor: 'Dividir en el cursor',
    splitAtPlayhead: 'Dividir en el cabezal', duplicate: 'Duplicar', empty: 'Vacío', restore: 'Restaurar', removeGap: 'Quitar hueco',
    noSpaceForSegment: 'No hay espacio para añadir un segmento',
  },
  zoom: { connectedTooltip: 'Estos zooms están enlazados y pasan de uno a otro sin volver al zoom predeterminado' },
  notices: {
    unreadable: 'No se pudieron leer los cambios guardados de este proyecto. Los cambios que hagas ahora no se guardarán, para que el archivo quede como está.',
    setAsideFailed: 'Los cambios guardados de este proyecto están dañados y no se pudieron apartar. Los cambios que hagas ahora no se guardarán.',
    saveFailed: 'No se pudieron guardar tus últimos cambios. Se guardarán de nuevo con tu próximo cambio.',
    soundUnavailable: 'No se pudo iniciar el sonido, así que la vista previa se reproduce sin sonido. Comprueba la salida de audio del equipo y vuelve a pulsar Reproducir.',
    playbackFailed: 'No se pudo reproducir nada: el vídeo no empezó. Vuelve a pulsar Reproducir; si sigue fallando, vuelve a abrir el editor.',
  },
  unsavedClose: {
    title: '¿Cerrar sin guardar?',
    description: 'No se pudieron guardar tus últimos cambios. Si cierras el editor ahora, se perderán.',
    keep: 'Seguir editando',
    close: 'Cerrar igualmente',
  },
};

const pt: EditorTexts = {
  errors: {
    loadFailed: 'Falha ao carregar o vídeo',
    videoUnplayable: 'O vídeo desta gravação não pode ser reproduzido. O arquivo pode estar danificado ou não ter sido salvo por completo.',
    cursorDataUnreadable: 'Os dados do cursor desta gravação estão danificados e não podem ser lidos. O arquivo pode ter sido alterado ou não ter sido salvo por completo.',
  },
  undo: { label: 'Desfazer', mac: 'Desfazer (⌘Z)', windows: 'Desfazer (Ctrl+Z)' },
  redo: { label: 'Refazer', mac: 'Refazer (⇧⌘Z)', windows: 'Refazer (Ctrl+Shift+Z)' },
  reset: 'Redefinir',
  resetConfirm: { title: 'Redefinir todas as edições', description: 'Todas as configurações de edição voltarão ao padrão. Esta ação não pode ser desfeita.' },
  exportVideo: 'Exportar vídeo',
  closeWindow: 'Fechar',
  preview: { togglePlayPause: 'Reproduzir ou pausar a prévia' },
  controls: { play: 'Reproduzir', pause: 'Pausar' },
  timeline: {
    splitVideo: 'Dividir vídeo', selectedCount: '{{count}} selecionados', delete: 'Excluir', splitAtCursor: 'Dividir no cursor',
    splitAtPlayhead: 'Dividir na agulha', duplicate: 'Duplicar', empty: 'Vazio', restore: 'Restaurar', removeGap: 'Remover lacuna',
    noSpaceForSegment: 'Não há espaço para adicionar um segmento',
  },
  zoom: { connectedTooltip: 'Estes zooms estão ligados e passam diretamente de um para o outro sem voltar ao zoom padrão' },
  notices: {
    unreadable: 'Não foi possível ler as edições salvas deste projeto. As alterações feitas agora não serão salvas, para que o arquivo fique como está.',
    setAsideFailed: 'As edições salvas deste projeto estão danificadas e não puderam ser separadas. As alterações feitas agora não serão salvas.',
    saveFailed: 'Não foi possível salvar suas últimas alterações. Elas serão salvas novamente na próxima alteração.',
    soundUnavailable: 'Não foi possível iniciar o som, então a prévia é reproduzida sem som. Verifique a saída de áudio do computador e pressione Reproduzir novamente.',
    playbackFailed: 'Não foi possível reproduzir: o vídeo não começou. Pressione Reproduzir novamente; se continuar falhando, reabra o editor.',
  },
  unsavedClose: {
    title: 'Fechar sem salvar?',
    description: 'Não foi possível salvar suas últimas alterações. Se você fechar o editor agora, elas serão perdidas.',
    keep: 'Continuar editando',
    close: 'Fechar assim mesmo',
  },
};

const ru: EditorTexts = {
  errors: {
    loadFailed: 'Не удалось загрузить видео',
    videoUnplayable: 'Видео этой записи не воспроизводится. Возможно, файл повреждён или сохранён не полностью.',
    cursorDataUnreadable: 'Данные курсора этой записи повреждены и не читаются. Возможно, файл был изменён или сохранён не полностью.',
  },
  undo: { label: 'Отменить', mac: 'Отменить (⌘Z)', windows: 'Отменить (Ctrl+Z)' },
  redo: { label: 'Повторить', mac: 'Повторить (⇧⌘Z)', windows: 'Повторить (Ctrl+Shift+Z)' },
  reset: 'Сбросить',
  resetConfirm: { title: 'Сбросить все изменения', description: 'Все настройки монтажа вернутся к значениям по умолчанию. Это действие нельзя отменить.' },
  exportVideo: 'Экспорт видео',
  closeWindow: 'Закрыть',
  preview: { togglePlayPause: 'Воспроизвести или приостановить просмотр' },
  controls: { play: 'Воспроизвести', pause: 'Пауза' },
  timeline: {
    splitVideo: 'Разрезать видео', selectedCount: 'Выбрано: {{count}}', delete: 'Удалить', splitAtCursor: 'Разрезать у курсора',
    splitAtPlayhead: 'Разрезать у указателя', duplicate: 'Дублировать', empty: 'Пусто', restore: 'Восстановить', removeGap: 'Убрать промежуток',
    noSpaceForSegment: 'Недостаточно места для фрагмента',
  },
  zoom: { connectedTooltip: 'Эти зумы связаны и переходят друг в друга, не возвращаясь к обычному масштабу' },
  notices: {
    unreadable: 'Не удалось прочитать сохранённые правки проекта. Новые изменения не будут сохраняться, чтобы файл остался как есть.',
    setAsideFailed: 'Сохранённые правки проекта повреждены, и их не удалось отложить. Новые изменения не будут сохраняться.',
    saveFailed: 'Последние изменения не удалось сохранить. Они будут сохранены при следующем изменении.',
    soundUnavailable: 'Не удалось включить звук, поэтому предпросмотр воспроизводится без звука. Проверьте звуковой выход компьютера и снова нажмите «Воспроизвести».',
    playbackFailed: 'Не удалось ничего воспроизвести: видео не запустилось. Снова нажмите «Воспроизвести»; если ошибка повторится, откройте редактор заново.',
  },
  unsavedClose: {
    title: 'Закрыть без сохранения?',
    description: 'Последние изменения не удалось сохранить. Если закрыть редактор сейчас, они будут потеряны.',
    keep: 'Продолжить',
    close: 'Всё равно закрыть',
  },
};

const tr: EditorTexts = {
  errors: {
    loadFailed: 'Video yüklenemedi',
    videoUnplayable: 'Bu kaydın videosu oynatılamıyor. Dosya bozuk olabilir ya da tam kaydedilmemiş olabilir.',
    cursorDataUnreadable: 'Bu kaydın imleç verileri bozuk ve okunamıyor. Dosya değiştirilmiş ya da tam kaydedilmemiş olabilir.',
  },
  undo: { label: 'Geri al', mac: 'Geri al (⌘Z)', windows: 'Geri al (Ctrl+Z)' },
  redo: { label: 'Yinele', mac: 'Yinele (⇧⌘Z)', windows: 'Yinele (Ctrl+Shift+Z)' },
  reset: 'Sıfırla',
  resetConfirm: { title: 'Tüm düzenlemeleri sıfırla', description: 'Tüm düzenleme ayarları varsayılana döner. Bu işlem geri alınamaz.' },
  exportVideo: 'Videoyu dışa aktar',
  closeWindow: 'Kapat',
  preview: { togglePlayPause: 'Önizlemeyi oynat veya duraklat' },
  controls: { play: 'Oynat', pause: 'Duraklat' },
  timeline: {
    splitVideo: 'Videoyu böl', selectedCount: '{{count}} seçildi', delete: 'Sil', splitAtCursor: 'İmleçten böl',
    splitAtPlayhead: 'Oynatma çubuğundan böl', duplicate: 'Çoğalt', empty: 'Boş', restore: 'Geri yükle', removeGap: 'Boşluğu kaldır',
    noSpaceForSegment: 'Bölüm eklemek için yeterli yer yok',
  },
  zoom: { connectedTooltip: 'Bu yakınlaştırmalar bağlıdır; varsayılan düzeye dönmeden doğrudan birbirine geçer' },
  notices: {
    unreadable: 'Bu projenin kayıtlı düzenlemeleri okunamadı. Dosya olduğu gibi kalsın diye şimdi yaptığınız değişiklikler kaydedilmeyecek.',
    setAsideFailed: 'Bu projenin kayıtlı düzenlemeleri bozuk ve bir kenara alınamadı. Şimdi yaptığınız değişiklikler kaydedilmeyecek.',
    saveFailed: 'Son değişiklikleriniz kaydedilemedi. Bir sonraki değişikliğinizde yeniden kaydedilecek.',
    soundUnavailable: "Ses başlatılamadı, bu yüzden önizleme sessiz oynatılıyor. Bilgisayarın ses çıkışını kontrol edin, ardından Oynat'a yeniden basın.",
    playbackFailed: "Hiçbir şey oynatılamadı: video başlamadı. Oynat'a yeniden basın; sorun sürerse düzenleyiciyi yeniden açın.",
  },
  unsavedClose: {
    title: 'Kaydetmeden kapatılsın mı?',
    description: 'Son değişiklikleriniz kaydedilemedi. Düzenleyiciyi şimdi kapatırsanız kaybolacaklar.',
    keep: 'Düzenlemeye devam et',
    close: 'Yine de kapat',
  },
};

export const editorTextsEuropean: Readonly<Record<string, EditorTexts>> = { fr, it, es, pt, ru, tr };
