// The library screen's texts in every interface language, merged into each
// language's table (languages.ts).

export interface LibraryTexts {
  library: {
    title: string;
    refresh: string;
    loading: string;
    empty: { title: string; subtitle: string };
    actions: { play: string; rename: string; openFolder: string; delete: string };
    status: { failed: string };
    deleteDialog: { title: string; description: string; cancel: string; confirm: string };
    errors: {
      cannotOpenEditor: string;
      deleteFailed: string;
      enterName: string;
      renameFailed: string;
      openFolderFailed: string;
      noFolderOpener: string;
      invalidRecording: string;
      recordingIncomplete: string;
      failureDetails: string;
    };
  };
  editor: { windowTitle: string };
}

type Row = [
  title: string, refresh: string, loading: string, emptyTitle: string, emptySubtitle: string,
  play: string, rename: string, openFolder: string, del: string, failed: string,
  dialogTitle: string, dialogDescription: string, cancel: string, confirm: string,
  cannotOpenEditor: string, deleteFailed: string, enterName: string, renameFailed: string,
  openFolderFailed: string, invalidRecording: string, recordingIncomplete: string, failureDetails: string,
  editorTitle: string,
];

// noFolderOpener stands as openFolderFailed's cause when the desktop has nothing that shows a folder.
function texts(r: Row, noFolderOpener: string): LibraryTexts {
  return {
    library: {
      title: r[0],
      refresh: r[1],
      loading: r[2],
      empty: { title: r[3], subtitle: r[4] },
      actions: { play: r[5], rename: r[6], openFolder: r[7], delete: r[8] },
      status: { failed: r[9] },
      deleteDialog: { title: r[10], description: r[11], cancel: r[12], confirm: r[13] },
      errors: {
        cannotOpenEditor: r[14],
        deleteFailed: r[15],
        enterName: r[16],
        renameFailed: r[17],
        openFolderFailed: r[18],
        noFolderOpener,
        invalidRecording: r[19],
        recordingIncomplete: r[20],
        failureDetails: r[21],
      },
    },
    editor: { windowTitle: r[22] },
  };
}

export const libraryTexts: Partial<Record<string, LibraryTexts>> = {
  en: texts([
    'Library', 'Refresh', 'Loading...', 'No recordings yet.', 'Start recording to see your videos here!',
    'Play', 'Rename', 'Open Folder', 'Delete', 'Save failed',
    'Delete Recording', 'Are you sure you want to delete this recording? This action cannot be undone.', 'Cancel', 'Delete',
    'Cannot open editor: {{error}}', 'Delete failed: {{error}}', 'Please enter a name.', 'Rename failed: {{error}}',
    'Failed to open folder: {{error}}', 'This recording was not saved properly and cannot be edited.',
    'This recording failed to save. The video file is missing or unusable.', 'Error details: {{error}}',
    'Video Editor',
  ], 'This desktop has no program that shows folders: install a file manager.'),
  de: texts([
    'Bibliothek', 'Aktualisieren', 'Wird geladen...', 'Noch keine Aufnahmen.', 'Starten Sie eine Aufnahme, um Ihre Videos hier zu sehen!',
    'Abspielen', 'Umbenennen', 'Ordner öffnen', 'Löschen', 'Speichern fehlgeschlagen',
    'Aufnahme löschen', 'Möchten Sie diese Aufnahme wirklich löschen? Dies kann nicht rückgängig gemacht werden.', 'Abbrechen', 'Löschen',
    'Editor kann nicht geöffnet werden: {{error}}', 'Löschen fehlgeschlagen: {{error}}', 'Bitte geben Sie einen Namen ein.', 'Umbenennen fehlgeschlagen: {{error}}',
    'Ordner konnte nicht geöffnet werden: {{error}}', 'Diese Aufnahme wurde nicht richtig gespeichert und kann nicht bearbeitet werden.',
    'Diese Aufnahme konnte nicht gespeichert werden. Die Videodatei fehlt oder ist unbrauchbar.', 'Fehlerdetails: {{error}}',
    'Video-Editor',
  ], 'Auf diesem Desktop gibt es kein Programm, das Ordner anzeigt: Installieren Sie einen Dateimanager.'),
  fr: texts([
    'Bibliothèque', 'Actualiser', 'Chargement...', 'Aucun enregistrement pour le moment.', 'Lancez un enregistrement pour voir vos vidéos ici !',
    'Lire', 'Renommer', 'Ouvrir le dossier', 'Supprimer', 'Échec de l’enregistrement',
    'Supprimer l’enregistrement', 'Voulez-vous vraiment supprimer cet enregistrement ? Cette action est irréversible.', 'Annuler', 'Supprimer',
    'Impossible d’ouvrir l’éditeur : {{error}}', 'Échec de la suppression : {{error}}', 'Veuillez saisir un nom.', 'Échec du renommage : {{error}}',
    'Impossible d’ouvrir le dossier : {{error}}', 'Cet enregistrement n’a pas été sauvegardé correctement et ne peut pas être modifié.',
    'Cet enregistrement n’a pas pu être sauvegardé. Le fichier vidéo est manquant ou inutilisable.', 'Détails de l’erreur : {{error}}',
    'Éditeur vidéo',
  ], 'Ce bureau n\'a aucun programme pour afficher les dossiers : installez un gestionnaire de fichiers.'),
  es: texts([
    'Biblioteca', 'Actualizar', 'Cargando...', 'Aún no hay grabaciones.', '¡Empieza a grabar para ver tus vídeos aquí!',
    'Reproducir', 'Renombrar', 'Abrir carpeta', 'Eliminar', 'Error al guardar',
    'Eliminar grabación', '¿Seguro que quieres eliminar esta grabación? Esta acción no se puede deshacer.', 'Cancelar', 'Eliminar',
    'No se puede abrir el editor: {{error}}', 'Error al eliminar: {{error}}', 'Introduce un nombre.', 'Error al renombrar: {{error}}',
    'No se pudo abrir la carpeta: {{error}}', 'Esta grabación no se guardó correctamente y no se puede editar.',
    'Esta grabación no se pudo guardar. El archivo de vídeo falta o no se puede usar.', 'Detalles del error: {{error}}',
    'Editor de vídeo',
  ], 'Este escritorio no tiene ningún programa que muestre carpetas: instala un gestor de archivos.'),
  it: texts([
    'Libreria', 'Aggiorna', 'Caricamento...', 'Ancora nessuna registrazione.', 'Inizia a registrare per vedere qui i tuoi video!',
    'Riproduci', 'Rinomina', 'Apri cartella', 'Elimina', 'Salvataggio non riuscito',
    'Elimina registrazione', 'Vuoi davvero eliminare questa registrazione? L’azione non può essere annullata.', 'Annulla', 'Elimina',
    'Impossibile aprire l’editor: {{error}}', 'Eliminazione non riuscita: {{error}}', 'Inserisci un nome.', 'Rinomina non riuscita: {{error}}',
    'Impossibile aprire la cartella: {{error}}', 'Questa registrazione non è stata salvata correttamente e non può essere modificata.',
    'Questa registrazione non è stata salvata. Il file video manca o non è utilizzabile.', 'Dettagli dell’errore: {{error}}',
    'Editor video',
  ], 'Su questo desktop non c\'è alcun programma che mostri le cartelle: installa un file manager.'),
  pt: texts([
    'Biblioteca', 'Atualizar', 'Carregando...', 'Nenhuma gravação ainda.', 'Comece a gravar para ver seus vídeos aqui!',
    'Reproduzir', 'Renomear', 'Abrir pasta', 'Excluir', 'Falha ao salvar',
    'Excluir gravação', 'Tem certeza de que deseja excluir esta gravação? Esta ação não pode ser desfeita.', 'Cancelar', 'Excluir',
    'Não foi possível abrir o editor: {{error}}', 'Falha ao excluir: {{error}}', 'Digite um nome.', 'Falha ao renomear: {{error}}',
    'Falha ao abrir a pasta: {{error}}', 'Esta gravação não foi salva corretamente e não pode ser editada.',
    'Esta gravação não foi salva. O arquivo de vídeo está ausente ou inutilizável.', 'Detalhes do erro: {{error}}',
    'Editor de vídeo',
  ], 'Esta área de trabalho não tem nenhum programa que mostre pastas: instale um gerenciador de arquivos.'),
  ru: texts([
    'Библиотека', 'Обновить', 'Загрузка...', 'Записей пока нет.', 'Начните запись, чтобы увидеть здесь свои видео!',
    'Воспроизвести', 'Переименовать', 'Открыть папку', 'Удалить', 'Не удалось сохранить',
    'Удалить запись', 'Вы уверены, что хотите удалить эту запись? Это действие нельзя отменить.', 'Отмена', 'Удалить',
    'Не удалось открыть редактор: {{error}}', 'Не удалось удалить: {{error}}', 'Введите название.', 'Не удалось переименовать: {{error}}',
    'Не удалось открыть папку: {{error}}', 'Эта запись сохранена неправильно и не может быть изменена.',
    'Эту запись не удалось сохранить. Видеофайл отсутствует или непригоден.', 'Подробности ошибки: {{error}}',
    'Видеоредактор',
  ], 'На этом рабочем столе нет программы, которая показывает папки: установите файловый менеджер.'),
  tr: texts([
    'Kitaplık', 'Yenile', 'Yükleniyor...', 'Henüz kayıt yok.', 'Videolarınızı burada görmek için kayda başlayın!',
    'Oynat', 'Yeniden adlandır', 'Klasörü aç', 'Sil', 'Kaydedilemedi',
    'Kaydı sil', 'Bu kaydı silmek istediğinizden emin misiniz? Bu işlem geri alınamaz.', 'İptal', 'Sil',
    'Düzenleyici açılamıyor: {{error}}', 'Silinemedi: {{error}}', 'Lütfen bir ad girin.', 'Yeniden adlandırılamadı: {{error}}',
    'Klasör açılamadı: {{error}}', 'Bu kayıt düzgün kaydedilmedi ve düzenlenemez.',
    'Bu kayıt kaydedilemedi. Video dosyası eksik veya kullanılamaz.', 'Hata ayrıntıları: {{error}}',
    'Video Düzenleyici',
  ], 'Bu masaüstünde klasörleri gösteren bir program yok: bir dosya yöneticisi kurun.'),
  vi: texts([
    'Thư viện', 'Làm mới', 'Đang tải...', 'Chưa có bản ghi nào.', 'Hãy bắt đầu ghi để xem video của bạn tại đây!',
    'Phát', 'Đổi tên', 'Mở thư mục', 'Xóa', 'Lưu thất bại',
    'Xóa bản ghi', 'Bạn có chắc muốn xóa bản ghi này? Không thể hoàn tác thao tác này.', 'Hủy', 'Xóa',
    'Không thể mở trình chỉnh sửa: {{error}}', 'Xóa thất bại: {{error}}', 'Vui lòng nhập tên.', 'Đổi tên thất bại: {{error}}',
    'Không thể mở thư mục: {{error}}', 'Bản ghi này chưa được lưu đúng cách và không thể chỉnh sửa.',
    'Không thể lưu bản ghi này. Tệp video bị thiếu hoặc không dùng được.', 'Chi tiết lỗi: {{error}}',
    'Trình chỉnh sửa video',
  ], 'Màn hình này không có chương trình nào hiển thị thư mục: hãy cài đặt một trình quản lý tệp.'),
  th: texts([
    'คลังวิดีโอ', 'รีเฟรช', 'กำลังโหลด...', 'ยังไม่มีการบันทึก', 'เริ่มบันทึกเพื่อดูวิดีโอของคุณที่นี่!',
    'เล่น', 'เปลี่ยนชื่อ', 'เปิดโฟลเดอร์', 'ลบ', 'บันทึกไม่สำเร็จ',
    'ลบการบันทึก', 'คุณแน่ใจหรือไม่ว่าต้องการลบการบันทึกนี้? การกระทำนี้ไม่สามารถย้อนกลับได้', 'ยกเลิก', 'ลบ',
    'ไม่สามารถเปิดตัวแก้ไขได้: {{error}}', 'ลบไม่สำเร็จ: {{error}}', 'กรุณาใส่ชื่อ', 'เปลี่ยนชื่อไม่สำเร็จ: {{error}}',
    'ไม่สามารถเปิดโฟลเดอร์ได้: {{error}}', 'การบันทึกนี้ไม่ได้บันทึกอย่างถูกต้องและไม่สามารถแก้ไขได้',
    'การบันทึกนี้บันทึกไม่สำเร็จ ไฟล์วิดีโอหายไปหรือใช้งานไม่ได้', 'รายละเอียดข้อผิดพลาด: {{error}}',
    'ตัวแก้ไขวิดีโอ',
  ], 'เดสก์ท็อปนี้ไม่มีโปรแกรมที่แสดงโฟลเดอร์ได้ โปรดติดตั้งโปรแกรมจัดการไฟล์'),
  ja: texts([
    'ライブラリ', '更新', '読み込み中...', 'まだ録画がありません。', '録画を開始すると、ここに動画が表示されます！',
    '再生', '名前を変更', 'フォルダを開く', '削除', '保存に失敗しました',
    '録画を削除', 'この録画を削除してもよろしいですか？この操作は元に戻せません。', 'キャンセル', '削除',
    'エディターを開けません: {{error}}', '削除に失敗しました: {{error}}', '名前を入力してください。', '名前の変更に失敗しました: {{error}}',
    'フォルダを開けませんでした: {{error}}', 'この録画は正しく保存されなかったため、編集できません。',
    'この録画の保存に失敗しました。動画ファイルが見つからないか、使用できません。', 'エラーの詳細: {{error}}',
    'ビデオエディター',
  ], 'このデスクトップにはフォルダーを表示するプログラムがありません。ファイルマネージャーをインストールしてください。'),
  ko: texts([
    '라이브러리', '새로 고침', '불러오는 중...', '아직 녹화가 없습니다.', '녹화를 시작하면 여기에서 동영상을 볼 수 있습니다!',
    '재생', '이름 바꾸기', '폴더 열기', '삭제', '저장 실패',
    '녹화 삭제', '이 녹화를 삭제하시겠습니까? 이 작업은 되돌릴 수 없습니다.', '취소', '삭제',
    '편집기를 열 수 없습니다: {{error}}', '삭제 실패: {{error}}', '이름을 입력하세요.', '이름 바꾸기 실패: {{error}}',
    '폴더를 열지 못했습니다: {{error}}', '이 녹화는 제대로 저장되지 않아 편집할 수 없습니다.',
    '이 녹화를 저장하지 못했습니다. 동영상 파일이 없거나 사용할 수 없습니다.', '오류 세부 정보: {{error}}',
    '동영상 편집기',
  ], '이 데스크톱에는 폴더를 표시하는 프로그램이 없습니다. 파일 관리자를 설치하세요.'),
  zh: texts([
    '媒体库', '刷新', '加载中...', '还没有录制内容。', '开始录制，即可在这里看到你的视频！',
    '播放', '重命名', '打开文件夹', '删除', '保存失败',
    '删除录制', '确定要删除此录制吗？此操作无法撤销。', '取消', '删除',
    '无法打开编辑器：{{error}}', '删除失败：{{error}}', '请输入名称。', '重命名失败：{{error}}',
    '无法打开文件夹：{{error}}', '此录制未正确保存，无法编辑。',
    '此录制保存失败。视频文件缺失或无法使用。', '错误详情：{{error}}',
    '视频编辑器',
  ], '此桌面没有可显示文件夹的程序：请安装文件管理器。'),
  'zh-TW': texts([
    '媒體庫', '重新整理', '載入中...', '還沒有錄製內容。', '開始錄製，即可在這裡看到你的影片！',
    '播放', '重新命名', '開啟資料夾', '刪除', '儲存失敗',
    '刪除錄製', '確定要刪除此錄製嗎？此操作無法復原。', '取消', '刪除',
    '無法開啟編輯器：{{error}}', '刪除失敗：{{error}}', '請輸入名稱。', '重新命名失敗：{{error}}',
    '無法開啟資料夾：{{error}}', '此錄製未正確儲存，無法編輯。',
    '此錄製儲存失敗。影片檔案遺失或無法使用。', '錯誤詳情：{{error}}',
    '影片編輯器',
  ], '此桌面沒有可顯示資料夾的程式：請安裝檔案管理員。'),
};
