// The picker pages' and the recording bar's texts in every interface language,
// merged into each language's table (languages.ts).

export interface CaptureTexts {
  picker: Record<PickerKey, string>;
  recording: {
    status: { starting: string; saving: string; error: string; rec: string };
    stop: string;
    errorHint: string;
    actions: { discard: string };
    discardDialog: { description: string };
    saving: { encoding: string; metadata: string; waveform: string; webcam: string; finalizing: string };
    webcamAccessFailed: string;
    stopFailed: string;
    editorOpenFailed: string;
    errors: { discardFailed: string; discardedButWindowStuck: string };
    encoderLag: { label: string; detail: string };
  };
  systemAudioMeter: string;
}

type PickerKey =
  | 'startRecording'
  | 'dragToSelect'
  | 'escToCancel'
  | 'hoverToSelect'
  | 'loadingWindows'
  | 'errorOccurred'
  | 'displayNotFound'
  | 'display'
  | 'mainDisplay'
  | 'selectMonitor'
  | 'loadingMonitors';

const PICKER_KEYS: PickerKey[] = [
  'startRecording',
  'dragToSelect',
  'escToCancel',
  'hoverToSelect',
  'loadingWindows',
  'errorOccurred',
  'displayNotFound',
  'display',
  'mainDisplay',
  'selectMonitor',
  'loadingMonitors',
];

// picker texts (in PICKER_KEYS order), then starting, saving, error, rec, stop,
// errorHint, discard, discardDescription, encoding, metadata, waveform, webcam,
// finalizing, webcamAccessFailed, stopFailed, editorOpenFailed, discardFailed,
// discardedButWindowStuck, the system-audio meter's label, the encoder-lag note's
// label and its detail.
type Row = string[];

const rows: Record<string, Row> = {
  en: [
    'Start Recording', 'Drag to select the area to record', 'ESC to cancel', 'Hover over a window to select it',
    'Loading window list...', 'Error occurred', 'Display not found', 'Display {{index}}', 'Main Display',
    'Select a monitor to record', 'Loading monitor list...',
    'Starting recording...', 'Saving...', 'Error: {{message}}', 'REC', 'Stop',
    'The recording folder was kept. You can find and delete it in the library.', 'Delete recording',
    'Delete this recording folder permanently? This cannot be undone.',
    'Finalizing video...', 'Saving metadata...', 'Processing audio...', 'Saving webcam...', 'Writing files...',
    'Cannot access camera. Recording screen only.', 'Failed to stop recording: {{error}}',
    'Failed to open editor: {{error}}', 'Delete failed: {{error}}',
    'The recording was deleted, but this window could not be closed. Please close it manually.', 'System Audio',
    'Busy',
    'Your computer is too busy to record every frame. The video keeps its full length but may look choppy.',
  ],
  zh: [
    '开始录制', '拖动以选择要录制的区域', '按 ESC 取消', '将鼠标悬停在窗口上以选择', '正在加载窗口列表...', '发生错误',
    '未找到显示器', '显示器 {{index}}', '主显示器', '选择要录制的显示器', '正在加载显示器列表...',
    '正在开始录制...', '正在保存...', '错误：{{message}}', 'REC', '停止', '录制文件夹已保留。你可以在媒体库中找到并删除它。',
    '删除录制', '永久删除此录制文件夹？此操作无法撤销。', '正在完成视频...', '正在保存元数据...', '正在处理音频...',
    '正在保存摄像头视频...', '正在写入文件...', '无法访问摄像头。仅录制屏幕。', '停止录制失败：{{error}}',
    '打开编辑器失败：{{error}}', '删除失败：{{error}}', '录制已删除，但无法关闭此窗口。请手动关闭。', '系统音频',
    '繁忙',
    '电脑太忙，无法录下每一帧。视频仍保持完整时长，但可能不够流畅。',
  ],
  'zh-TW': [
    '開始錄製', '拖曳以選擇要錄製的區域', '按 ESC 取消', '將滑鼠停在視窗上以選擇', '正在載入視窗清單...', '發生錯誤',
    '找不到顯示器', '顯示器 {{index}}', '主顯示器', '選擇要錄製的顯示器', '正在載入顯示器清單...',
    '正在開始錄製...', '正在儲存...', '錯誤：{{message}}', 'REC', '停止', '錄製資料夾已保留。你可以在媒體庫中找到並刪除它。',
    '刪除錄製', '永久刪除此錄製資料夾？此操作無法復原。', '正在完成影片...', '正在儲存中繼資料...', '正在處理音訊...',
    '正在儲存攝影機影片...', '正在寫入檔案...', '無法存取攝影機。僅錄製螢幕。', '停止錄製失敗：{{error}}',
    '開啟編輯器失敗：{{error}}', '刪除失敗：{{error}}', '錄製已刪除，但無法關閉此視窗。請手動關閉。', '系統音訊',
    '忙碌',
    '電腦太忙，無法錄下每一格畫面。影片仍保持完整長度，但可能不夠流暢。',
  ],
  fr: [
    "Démarrer l'enregistrement", 'Faites glisser pour choisir la zone à enregistrer', 'Échap pour annuler',
    'Survolez une fenêtre pour la choisir', 'Chargement des fenêtres...', 'Une erreur est survenue',
    'Écran introuvable', 'Écran {{index}}', 'Écran principal', 'Choisissez un écran à enregistrer',
    'Chargement des écrans...',
    "Démarrage de l'enregistrement...", 'Enregistrement...', 'Erreur : {{message}}', 'REC', 'Arrêter',
    "Le dossier de l'enregistrement a été conservé. Vous pouvez le retrouver et le supprimer dans la bibliothèque.",
    "Supprimer l'enregistrement", 'Supprimer définitivement ce dossier ? Cette action est irréversible.',
    'Finalisation de la vidéo...', 'Enregistrement des métadonnées...', "Traitement de l'audio...",
    'Enregistrement de la webcam...', 'Écriture des fichiers...', 'Caméra inaccessible. Seul l’écran est enregistré.',
    "Échec de l'arrêt de l'enregistrement : {{error}}", "Impossible d'ouvrir l'éditeur : {{error}}",
    'Échec de la suppression : {{error}}',
    "L'enregistrement a été supprimé, mais cette fenêtre n'a pas pu être fermée. Fermez-la manuellement.", 'Audio système',
    'Occupé',
    'Votre ordinateur est trop occupé pour enregistrer chaque image. La vidéo garde toute sa durée mais peut sembler saccadée.',
  ],
  de: [
    'Aufnahme starten', 'Ziehen, um den Aufnahmebereich zu wählen', 'ESC zum Abbrechen',
    'Zeige auf ein Fenster, um es zu wählen', 'Fensterliste wird geladen...', 'Ein Fehler ist aufgetreten',
    'Bildschirm nicht gefunden', 'Bildschirm {{index}}', 'Hauptbildschirm', 'Bildschirm für die Aufnahme wählen',
    'Bildschirmliste wird geladen...',
    'Aufnahme wird gestartet...', 'Wird gespeichert...', 'Fehler: {{message}}', 'REC', 'Stopp',
    'Der Aufnahmeordner wurde behalten. Du findest und löschst ihn in der Bibliothek.', 'Aufnahme löschen',
    'Diesen Aufnahmeordner endgültig löschen? Das kann nicht rückgängig gemacht werden.',
    'Video wird abgeschlossen...', 'Metadaten werden gespeichert...', 'Audio wird verarbeitet...',
    'Webcam wird gespeichert...', 'Dateien werden geschrieben...', 'Kein Zugriff auf die Kamera. Nur der Bildschirm wird aufgenommen.',
    'Aufnahme konnte nicht beendet werden: {{error}}', 'Editor konnte nicht geöffnet werden: {{error}}',
    'Löschen fehlgeschlagen: {{error}}',
    'Die Aufnahme wurde gelöscht, aber dieses Fenster ließ sich nicht schließen. Bitte schließe es selbst.', 'Systemaudio',
    'Überlast',
    'Dein Computer ist zu ausgelastet, um jedes Bild aufzunehmen. Das Video behält seine volle Länge, kann aber ruckeln.',
  ],
  it: [
    'Avvia registrazione', "Trascina per scegliere l'area da registrare", 'ESC per annullare',
    'Passa sopra una finestra per sceglierla', 'Caricamento finestre...', 'Si è verificato un errore',
    'Schermo non trovato', 'Schermo {{index}}', 'Schermo principale', 'Scegli uno schermo da registrare',
    'Caricamento schermi...',
    'Avvio registrazione...', 'Salvataggio...', 'Errore: {{message}}', 'REC', 'Stop',
    'La cartella della registrazione è stata mantenuta. Puoi trovarla ed eliminarla nella libreria.',
    'Elimina registrazione', 'Eliminare definitivamente questa cartella? Non si può annullare.',
    'Completamento video...', 'Salvataggio metadati...', 'Elaborazione audio...', 'Salvataggio webcam...',
    'Scrittura file...', 'Impossibile accedere alla fotocamera. Registro solo lo schermo.',
    'Impossibile fermare la registrazione: {{error}}', "Impossibile aprire l'editor: {{error}}",
    'Eliminazione non riuscita: {{error}}',
    'La registrazione è stata eliminata, ma questa finestra non si è chiusa. Chiudila manualmente.', 'Audio di sistema',
    'Occupato',
    'Il computer è troppo occupato per registrare ogni fotogramma. Il video mantiene tutta la durata ma può risultare a scatti.',
  ],
  ja: [
    '録画を開始', 'ドラッグして録画する範囲を選択', 'ESC でキャンセル', 'ウィンドウにカーソルを合わせて選択',
    'ウィンドウ一覧を読み込み中...', 'エラーが発生しました', 'ディスプレイが見つかりません', 'ディスプレイ {{index}}',
    'メインディスプレイ', '録画するモニターを選択', 'モニター一覧を読み込み中...',
    '録画を開始しています...', '保存中...', 'エラー: {{message}}', 'REC', '停止',
    '録画フォルダーは残されています。ライブラリで確認して削除できます。', '録画を削除',
    'この録画フォルダーを完全に削除しますか？元に戻せません。', '動画を仕上げています...', 'メタデータを保存中...',
    '音声を処理中...', 'Web カメラを保存中...', 'ファイルを書き込み中...', 'カメラにアクセスできません。画面のみ録画します。',
    '録画を停止できませんでした: {{error}}', 'エディターを開けませんでした: {{error}}', '削除に失敗しました: {{error}}',
    '録画は削除されましたが、このウィンドウを閉じられませんでした。手動で閉じてください。', 'システム音声',
    '高負荷',
    'コンピューターの負荷が高く、すべてのフレームを録画できません。動画の長さはそのままですが、カクついて見えることがあります。',
  ],
  ko: [
    '녹화 시작', '드래그하여 녹화할 영역 선택', 'ESC로 취소', '창 위에 마우스를 올려 선택', '창 목록을 불러오는 중...',
    '오류가 발생했습니다', '디스플레이를 찾을 수 없음', '디스플레이 {{index}}', '주 디스플레이', '녹화할 모니터 선택',
    '모니터 목록을 불러오는 중...',
    '녹화를 시작하는 중...', '저장 중...', '오류: {{message}}', 'REC', '중지',
    '녹화 폴더는 남겨 두었습니다. 라이브러리에서 찾아 삭제할 수 있습니다.', '녹화 삭제',
    '이 녹화 폴더를 영구히 삭제할까요? 되돌릴 수 없습니다.', '동영상 마무리 중...', '메타데이터 저장 중...',
    '오디오 처리 중...', '웹캠 저장 중...', '파일 쓰는 중...', '카메라에 접근할 수 없습니다. 화면만 녹화합니다.',
    '녹화를 중지하지 못했습니다: {{error}}', '편집기를 열지 못했습니다: {{error}}', '삭제 실패: {{error}}',
    '녹화는 삭제되었지만 이 창을 닫을 수 없습니다. 직접 닫아 주세요.', '시스템 오디오',
    '과부하',
    '컴퓨터가 너무 바빠 모든 프레임을 녹화할 수 없습니다. 동영상 길이는 그대로지만 끊겨 보일 수 있습니다.',
  ],
  pt: [
    'Iniciar gravação', 'Arraste para escolher a área a gravar', 'ESC para cancelar',
    'Passe o cursor sobre uma janela para escolhê-la', 'Carregando janelas...', 'Ocorreu um erro',
    'Tela não encontrada', 'Tela {{index}}', 'Tela principal', 'Escolha um monitor para gravar',
    'Carregando monitores...',
    'Iniciando gravação...', 'Salvando...', 'Erro: {{message}}', 'REC', 'Parar',
    'A pasta da gravação foi mantida. Você pode encontrá-la e excluí-la na biblioteca.', 'Excluir gravação',
    'Excluir esta pasta de gravação para sempre? Não é possível desfazer.', 'Finalizando vídeo...',
    'Salvando metadados...', 'Processando áudio...', 'Salvando webcam...', 'Gravando arquivos...',
    'Não foi possível acessar a câmera. Gravando só a tela.', 'Falha ao parar a gravação: {{error}}',
    'Falha ao abrir o editor: {{error}}', 'Falha ao excluir: {{error}}',
    'A gravação foi excluída, mas esta janela não pôde ser fechada. Feche-a manualmente.', 'Áudio do sistema',
    'Ocupado',
    'Seu computador está ocupado demais para gravar todos os quadros. O vídeo mantém a duração completa, mas pode parecer travado.',
  ],
  ru: [
    'Начать запись', 'Перетащите, чтобы выбрать область записи', 'ESC — отмена', 'Наведите курсор на окно, чтобы выбрать его',
    'Загрузка списка окон...', 'Произошла ошибка', 'Дисплей не найден', 'Дисплей {{index}}', 'Основной дисплей',
    'Выберите монитор для записи', 'Загрузка списка мониторов...',
    'Запуск записи...', 'Сохранение...', 'Ошибка: {{message}}', 'REC', 'Стоп',
    'Папка записи сохранена. Её можно найти и удалить в библиотеке.', 'Удалить запись',
    'Удалить эту папку записи навсегда? Это действие нельзя отменить.', 'Завершение видео...',
    'Сохранение метаданных...', 'Обработка звука...', 'Сохранение веб-камеры...', 'Запись файлов...',
    'Нет доступа к камере. Записывается только экран.', 'Не удалось остановить запись: {{error}}',
    'Не удалось открыть редактор: {{error}}', 'Не удалось удалить: {{error}}',
    'Запись удалена, но это окно не удалось закрыть. Закройте его вручную.', 'Системный звук',
    'Нагрузка',
    'Компьютер слишком загружен, чтобы записать каждый кадр. Видео сохранит полную длину, но может выглядеть прерывистым.',
  ],
  es: [
    'Iniciar grabación', 'Arrastra para elegir el área que grabar', 'ESC para cancelar',
    'Pasa el cursor sobre una ventana para elegirla', 'Cargando ventanas...', 'Se produjo un error',
    'Pantalla no encontrada', 'Pantalla {{index}}', 'Pantalla principal', 'Elige un monitor para grabar',
    'Cargando monitores...',
    'Iniciando grabación...', 'Guardando...', 'Error: {{message}}', 'REC', 'Detener',
    'Se conservó la carpeta de la grabación. Puedes encontrarla y eliminarla en la biblioteca.', 'Eliminar grabación',
    '¿Eliminar esta carpeta de grabación para siempre? No se puede deshacer.', 'Finalizando vídeo...',
    'Guardando metadatos...', 'Procesando audio...', 'Guardando cámara web...', 'Escribiendo archivos...',
    'No se puede acceder a la cámara. Solo se graba la pantalla.', 'No se pudo detener la grabación: {{error}}',
    'No se pudo abrir el editor: {{error}}', 'Error al eliminar: {{error}}',
    'La grabación se eliminó, pero esta ventana no se pudo cerrar. Ciérrala manualmente.', 'Audio del sistema',
    'Ocupado',
    'Tu equipo está demasiado ocupado para grabar cada fotograma. El vídeo conserva toda su duración, pero puede verse entrecortado.',
  ],
  th: [
    'เริ่มบันทึก', 'ลากเพื่อเลือกพื้นที่ที่จะบันทึก', 'กด ESC เพื่อยกเลิก', 'วางเมาส์เหนือหน้าต่างเพื่อเลือก',
    'กำลังโหลดรายการหน้าต่าง...', 'เกิดข้อผิดพลาด', 'ไม่พบจอแสดงผล', 'จอแสดงผล {{index}}', 'จอหลัก',
    'เลือกจอที่จะบันทึก', 'กำลังโหลดรายการจอ...',
    'กำลังเริ่มบันทึก...', 'กำลังบันทึก...', 'ข้อผิดพลาด: {{message}}', 'REC', 'หยุด',
    'เก็บโฟลเดอร์การบันทึกไว้แล้ว คุณสามารถค้นหาและลบได้ในคลัง', 'ลบการบันทึก',
    'ลบโฟลเดอร์การบันทึกนี้อย่างถาวรหรือไม่? ไม่สามารถย้อนกลับได้', 'กำลังเสร็จสิ้นวิดีโอ...',
    'กำลังบันทึกข้อมูลเมตา...', 'กำลังประมวลผลเสียง...', 'กำลังบันทึกเว็บแคม...', 'กำลังเขียนไฟล์...',
    'ไม่สามารถเข้าถึงกล้องได้ บันทึกเฉพาะหน้าจอ', 'หยุดบันทึกไม่สำเร็จ: {{error}}', 'เปิดตัวแก้ไขไม่สำเร็จ: {{error}}',
    'ลบไม่สำเร็จ: {{error}}', 'ลบการบันทึกแล้ว แต่ปิดหน้าต่างนี้ไม่ได้ โปรดปิดด้วยตนเอง', 'เสียงระบบ',
    'ทำงานหนัก',
    'คอมพิวเตอร์ทำงานหนักเกินกว่าจะบันทึกทุกเฟรม วิดีโอยังคงความยาวเต็ม แต่อาจดูกระตุก',
  ],
  tr: [
    'Kaydı başlat', 'Kaydedilecek alanı seçmek için sürükleyin', 'İptal için ESC',
    'Seçmek için imleci bir pencerenin üzerine getirin', 'Pencere listesi yükleniyor...', 'Bir hata oluştu',
    'Ekran bulunamadı', 'Ekran {{index}}', 'Ana ekran', 'Kaydedilecek monitörü seçin', 'Monitör listesi yükleniyor...',
    'Kayıt başlatılıyor...', 'Kaydediliyor...', 'Hata: {{message}}', 'REC', 'Durdur',
    'Kayıt klasörü saklandı. Kitaplıkta bulup silebilirsiniz.', 'Kaydı sil',
    'Bu kayıt klasörü kalıcı olarak silinsin mi? Bu geri alınamaz.', 'Video tamamlanıyor...',
    'Meta veriler kaydediliyor...', 'Ses işleniyor...', 'Web kamerası kaydediliyor...', 'Dosyalar yazılıyor...',
    'Kameraya erişilemiyor. Yalnızca ekran kaydediliyor.', 'Kayıt durdurulamadı: {{error}}',
    'Düzenleyici açılamadı: {{error}}', 'Silme başarısız: {{error}}',
    'Kayıt silindi ancak bu pencere kapatılamadı. Lütfen elle kapatın.', 'Sistem sesi',
    'Yoğun',
    'Bilgisayarınız her kareyi kaydedemeyecek kadar yoğun. Video tam uzunluğunu korur ama takılarak görünebilir.',
  ],
  vi: [
    'Bắt đầu ghi', 'Kéo để chọn vùng cần ghi', 'ESC để hủy', 'Di chuột lên một cửa sổ để chọn',
    'Đang tải danh sách cửa sổ...', 'Đã xảy ra lỗi', 'Không tìm thấy màn hình', 'Màn hình {{index}}', 'Màn hình chính',
    'Chọn màn hình cần ghi', 'Đang tải danh sách màn hình...',
    'Đang bắt đầu ghi...', 'Đang lưu...', 'Lỗi: {{message}}', 'REC', 'Dừng',
    'Thư mục bản ghi đã được giữ lại. Bạn có thể tìm và xóa nó trong thư viện.', 'Xóa bản ghi',
    'Xóa vĩnh viễn thư mục bản ghi này? Không thể hoàn tác.', 'Đang hoàn tất video...', 'Đang lưu siêu dữ liệu...',
    'Đang xử lý âm thanh...', 'Đang lưu webcam...', 'Đang ghi tệp...', 'Không truy cập được camera. Chỉ ghi màn hình.',
    'Không dừng được bản ghi: {{error}}', 'Không mở được trình chỉnh sửa: {{error}}', 'Xóa thất bại: {{error}}',
    'Bản ghi đã bị xóa nhưng không đóng được cửa sổ này. Vui lòng đóng thủ công.', 'Âm thanh hệ thống',
    'Quá tải',
    'Máy tính quá bận để ghi mọi khung hình. Video vẫn giữ đủ độ dài nhưng có thể bị giật.',
  ],
};

function fromRow(r: Row): CaptureTexts {
  const picker = Object.fromEntries(PICKER_KEYS.map((k, i) => [k, r[i]!])) as Record<PickerKey, string>;
  const [starting, saving, error, rec, stop, errorHint, discard, description, encoding, metadata, waveform, webcam,
    finalizing, webcamAccessFailed, stopFailed, editorOpenFailed, discardFailed, stuck, systemAudio, lagLabel,
    lagDetail] =
    r.slice(PICKER_KEYS.length) as string[];
  return {
    picker,
    recording: {
      status: { starting: starting!, saving: saving!, error: error!, rec: rec! },
      stop: stop!,
      errorHint: errorHint!,
      actions: { discard: discard! },
      discardDialog: { description: description! },
      saving: { encoding: encoding!, metadata: metadata!, waveform: waveform!, webcam: webcam!, finalizing: finalizing! },
      webcamAccessFailed: webcamAccessFailed!,
      stopFailed: stopFailed!,
      editorOpenFailed: editorOpenFailed!,
      errors: { discardFailed: discardFailed!, discardedButWindowStuck: stuck! },
      encoderLag: { label: lagLabel!, detail: lagDetail! },
    },
    systemAudioMeter: systemAudio!,
  };
}

export const captureTexts: Record<string, CaptureTexts> = Object.fromEntries(
  Object.entries(rows).map(([code, row]) => [code, fromRow(row)]),
);
export const CAPTURE_ROW_LENGTH = PICKER_KEYS.length + 21;
export const captureRows: Readonly<Record<string, Row>> = rows;
