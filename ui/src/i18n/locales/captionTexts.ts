// The captions tab's texts in every interface language, merged into each
// language's editor block (languages.ts).

export interface CaptionTexts {
  title: string;
  noMicAudio: string;
  noMicAudioDescription: string;
  modelSelection: {
    title: string;
    fast: string;
    fastDescription: string;
    accurate: string;
    accurateDescription: string;
    firstUseNote: string;
  };
  download: { downloading: string; progress: string };
  transcribe: { button: string; regenerateButton: string; generating: string; progress: string; result: string };
  // info_one: the same for one caption, where the language says it otherwise.
  apply: { button: string; info: string; info_one: string };
  applyMode: { title: string; replace: string; add: string; replaceDescription: string; addDescription: string };
  mappingWarning: string;
  // One per CaptionErrorKind (captionErrors.ts).
  errors: {
    unverified: string;
    network: string;
    storage: string;
    cancelled: string;
    unavailable: string;
    unusable: string;
    noAudio: string;
    failed: string;
  };
  // A caption row: the badge of a row in a cut-away part and its buttons' names.
  row: { delete: string; commit: string };
  // Offered when the installed model could not be loaded.
  redownload: string;
}

type Row = [
  title: string, noMic: string, noMicDescription: string,
  modelTitle: string, fast: string, fastDescription: string, accurate: string, accurateDescription: string, firstUse: string,
  downloading: string,
  generate: string, regenerate: string, generating: string, result: string,
  apply: string, applyInfo: string,
  modeTitle: string, replace: string, add: string, replaceDescription: string, addDescription: string,
  mappingWarning: string,
  unverified: string, network: string, storage: string, cancelled: string,
  unavailable: string, unusable: string, noAudio: string, failed: string,
  deleteRow: string, commitRow: string, redownload: string,
];

function texts(r: Row, applyInfoOne?: string): CaptionTexts {
  return {
    title: r[0],
    noMicAudio: r[1],
    noMicAudioDescription: r[2],
    modelSelection: { title: r[3], fast: r[4], fastDescription: r[5], accurate: r[6], accurateDescription: r[7], firstUseNote: r[8] },
    download: { downloading: r[9], progress: '{{percent}}%' },
    transcribe: { button: r[10], regenerateButton: r[11], generating: r[12], progress: '{{percent}}%', result: r[13] },
    apply: { button: r[14], info: r[15], info_one: applyInfoOne ?? r[15] },
    applyMode: { title: r[16], replace: r[17], add: r[18], replaceDescription: r[19], addDescription: r[20] },
    mappingWarning: r[21],
    errors: {
      unverified: r[22],
      network: r[23],
      storage: r[24],
      cancelled: r[25],
      unavailable: r[26],
      unusable: r[27],
      noAudio: r[28],
      failed: r[29],
    },
    row: { delete: r[30], commit: r[31] },
    redownload: r[32],
  };
}

export const captionTexts: Partial<Record<string, CaptionTexts>> = {
  en: texts([
    'AI Voice Caption', 'No microphone audio', 'Record with microphone enabled to generate captions',
    'Select AI Model', 'Fast', 'Quick processing', 'Accurate', 'Higher accuracy', 'First use requires model download.',
    'Downloading AI model...',
    'Generate Captions', 'Regenerate Captions', 'Generating...', 'Result',
    'Add Captions to Video', '{{count}} captions will be added',
    'Apply Mode', 'Replace', 'Add', 'Remove all existing text and apply captions', 'Keep existing text and add captions',
    '{{excluded}} of {{total}} captions are in deleted sections and will be excluded',
    'The speech model could not be verified; try downloading it again', 'The speech model could not be downloaded; check the internet connection and try again', 'The speech model could not be saved; check that the disk has free space', 'The download was stopped',
    'This speech model cannot be downloaded', 'The speech model could not be loaded', 'The microphone track of this recording could not be read', 'Captions could not be generated; try again',
    'Delete caption', 'Done', 'Download the model again',
  ], '{{count}} caption will be added'),
  zh: texts([
    'AI 语音字幕', '没有麦克风音频', '请开启麦克风录制以生成字幕',
    '选择 AI 模型', '快速', '处理迅速', '精准', '准确度更高', '首次使用需要下载模型。',
    '正在下载 AI 模型...',
    '生成字幕', '重新生成字幕', '正在生成...', '结果',
    '将字幕添加到视频', '将添加 {{count}} 条字幕',
    '应用方式', '替换', '添加', '移除所有现有文字并应用字幕', '保留现有文字并添加字幕',
    '{{total}} 条字幕中有 {{excluded}} 条位于已删除的片段，将被排除',
    '无法验证语音模型；请尝试重新下载', '无法下载语音模型；请检查网络连接后重试', '无法保存语音模型；请检查磁盘是否有剩余空间', '下载已停止',
    '此语音模型无法下载', '无法加载语音模型', '无法读取此录制的麦克风音轨', '无法生成字幕；请重试',
    '删除字幕', '完成', '重新下载模型',
  ]),
  'zh-TW': texts([
    'AI 語音字幕', '沒有麥克風音訊', '請開啟麥克風錄製以產生字幕',
    '選擇 AI 模型', '快速', '處理迅速', '精準', '準確度更高', '首次使用需要下載模型。',
    '正在下載 AI 模型...',
    '產生字幕', '重新產生字幕', '正在產生...', '結果',
    '將字幕加入影片', '將加入 {{count}} 則字幕',
    '套用方式', '取代', '加入', '移除所有現有文字並套用字幕', '保留現有文字並加入字幕',
    '{{total}} 則字幕中有 {{excluded}} 則位於已刪除的片段，將被排除',
    '無法驗證語音模型；請嘗試重新下載', '無法下載語音模型；請檢查網路連線後再試一次', '無法儲存語音模型；請確認磁碟仍有可用空間', '下載已停止',
    '此語音模型無法下載', '無法載入語音模型', '無法讀取此錄製的麥克風音軌', '無法產生字幕；請再試一次',
    '刪除字幕', '完成', '重新下載模型',
  ]),
  fr: texts([
    'Sous-titres vocaux IA', 'Aucun audio de microphone', 'Enregistrez avec le microphone activé pour générer des sous-titres',
    'Choisir le modèle IA', 'Rapide', 'Traitement rapide', 'Précis', 'Plus grande précision', 'La première utilisation télécharge le modèle.',
    'Téléchargement du modèle IA...',
    'Générer les sous-titres', 'Régénérer les sous-titres', 'Génération...', 'Résultat',
    'Ajouter les sous-titres à la vidéo', '{{count}} sous-titres seront ajoutés',
    "Mode d'application", 'Remplacer', 'Ajouter', 'Supprimer tout le texte existant et appliquer les sous-titres', 'Conserver le texte existant et ajouter les sous-titres',
    '{{excluded}} sous-titres sur {{total}} sont dans des parties supprimées et seront exclus',
    "Le modèle vocal n'a pas pu être vérifié ; essayez de le télécharger à nouveau", "Le modèle vocal n'a pas pu être téléchargé ; vérifiez la connexion Internet et réessayez", "Le modèle vocal n'a pas pu être enregistré ; vérifiez qu'il reste de l'espace sur le disque", 'Le téléchargement a été arrêté',
    'Ce modèle vocal ne peut pas être téléchargé', "Le modèle vocal n'a pas pu être chargé", "La piste du microphone de cet enregistrement n'a pas pu être lue", "Les sous-titres n'ont pas pu être générés ; réessayez",
    'Supprimer le sous-titre', 'Terminé', 'Télécharger à nouveau le modèle',
  ], '{{count}} sous-titre sera ajouté'),
  de: texts([
    'KI-Sprachuntertitel', 'Kein Mikrofonton', 'Mit aktiviertem Mikrofon aufnehmen, um Untertitel zu erstellen',
    'KI-Modell wählen', 'Schnell', 'Schnelle Verarbeitung', 'Genau', 'Höhere Genauigkeit', 'Beim ersten Mal wird das Modell heruntergeladen.',
    'KI-Modell wird heruntergeladen...',
    'Untertitel erstellen', 'Untertitel neu erstellen', 'Wird erstellt...', 'Ergebnis',
    'Untertitel zum Video hinzufügen', '{{count}} Untertitel werden hinzugefügt',
    'Anwendungsmodus', 'Ersetzen', 'Hinzufügen', 'Alle vorhandenen Texte entfernen und Untertitel anwenden', 'Vorhandene Texte behalten und Untertitel hinzufügen',
    '{{excluded}} von {{total}} Untertiteln liegen in gelöschten Abschnitten und werden ausgelassen',
    'Das Sprachmodell konnte nicht überprüft werden; versuchen Sie, es erneut herunterzuladen', 'Das Sprachmodell konnte nicht heruntergeladen werden; prüfen Sie die Internetverbindung und versuchen Sie es erneut', 'Das Sprachmodell konnte nicht gespeichert werden; prüfen Sie, ob auf dem Datenträger noch Platz frei ist', 'Der Download wurde abgebrochen',
    'Dieses Sprachmodell kann nicht heruntergeladen werden', 'Das Sprachmodell konnte nicht geladen werden', 'Die Mikrofonspur dieser Aufnahme konnte nicht gelesen werden', 'Die Untertitel konnten nicht erstellt werden; versuchen Sie es erneut',
    'Untertitel löschen', 'Fertig', 'Modell erneut herunterladen',
  ], '{{count}} Untertitel wird hinzugefügt'),
  it: texts([
    'Sottotitoli vocali IA', 'Nessun audio del microfono', 'Registra con il microfono attivo per generare i sottotitoli',
    'Scegli il modello IA', 'Veloce', 'Elaborazione rapida', 'Preciso', 'Maggiore precisione', 'Al primo utilizzo il modello viene scaricato.',
    'Download del modello IA...',
    'Genera sottotitoli', 'Rigenera sottotitoli', 'Generazione...', 'Risultato',
    'Aggiungi sottotitoli al video', 'Verranno aggiunti {{count}} sottotitoli',
    'Modalità di applicazione', 'Sostituisci', 'Aggiungi', 'Rimuovi tutto il testo esistente e applica i sottotitoli', 'Mantieni il testo esistente e aggiungi i sottotitoli',
    '{{excluded}} sottotitoli su {{total}} sono in parti eliminate e verranno esclusi',
    'Non è stato possibile verificare il modello vocale; prova a scaricarlo di nuovo', 'Non è stato possibile scaricare il modello vocale; controlla la connessione a Internet e riprova', 'Non è stato possibile salvare il modello vocale; controlla che ci sia spazio libero sul disco', 'Il download è stato interrotto',
    'Questo modello vocale non può essere scaricato', 'Non è stato possibile caricare il modello vocale', 'Non è stato possibile leggere la traccia del microfono di questa registrazione', 'Non è stato possibile generare i sottotitoli; riprova',
    'Elimina sottotitolo', 'Fatto', 'Scarica di nuovo il modello',
  ], 'Verrà aggiunto {{count}} sottotitolo'),
  ja: texts([
    'AI 音声字幕', 'マイク音声がありません', '字幕を生成するにはマイクを有効にして録画してください',
    'AI モデルを選択', '高速', '素早く処理', '高精度', 'より高い精度', '初回はモデルのダウンロードが必要です。',
    'AI モデルをダウンロード中...',
    '字幕を生成', '字幕を再生成', '生成中...', '結果',
    '字幕を動画に追加', '{{count}} 件の字幕が追加されます',
    '適用方法', '置き換え', '追加', '既存のテキストをすべて削除して字幕を適用', '既存のテキストを残して字幕を追加',
    '{{total}} 件中 {{excluded}} 件の字幕は削除された部分にあるため除外されます',
    '音声モデルを検証できませんでした。もう一度ダウンロードしてください', '音声モデルをダウンロードできませんでした。インターネット接続を確認して、もう一度お試しください', '音声モデルを保存できませんでした。ディスクの空き容量を確認してください', 'ダウンロードを中止しました',
    'この音声モデルはダウンロードできません', '音声モデルを読み込めませんでした', 'この録画のマイク音声を読み込めませんでした', '字幕を生成できませんでした。もう一度お試しください',
    '字幕を削除', '完了', 'モデルを再ダウンロード',
  ]),
  ko: texts([
    'AI 음성 자막', '마이크 오디오 없음', '자막을 만들려면 마이크를 켜고 녹화하세요',
    'AI 모델 선택', '빠름', '빠른 처리', '정확', '더 높은 정확도', '처음 사용할 때 모델을 다운로드합니다.',
    'AI 모델 다운로드 중...',
    '자막 생성', '자막 다시 생성', '생성 중...', '결과',
    '동영상에 자막 추가', '자막 {{count}}개가 추가됩니다',
    '적용 방식', '바꾸기', '추가', '기존 텍스트를 모두 지우고 자막 적용', '기존 텍스트를 유지하고 자막 추가',
    '자막 {{total}}개 중 {{excluded}}개는 삭제된 구간에 있어 제외됩니다',
    '음성 모델을 확인할 수 없습니다. 다시 다운로드해 보세요', '음성 모델을 다운로드할 수 없습니다. 인터넷 연결을 확인하고 다시 시도하세요', '음성 모델을 저장할 수 없습니다. 디스크에 남은 공간이 있는지 확인하세요', '다운로드가 중지되었습니다',
    '이 음성 모델은 다운로드할 수 없습니다', '음성 모델을 불러올 수 없습니다', '이 녹화의 마이크 트랙을 읽을 수 없습니다', '자막을 생성할 수 없습니다. 다시 시도하세요',
    '자막 삭제', '완료', '모델 다시 다운로드',
  ]),
  pt: texts([
    'Legendas de voz com IA', 'Sem áudio do microfone', 'Grave com o microfone ativado para gerar legendas',
    'Selecionar modelo de IA', 'Rápido', 'Processamento rápido', 'Preciso', 'Maior precisão', 'O primeiro uso requer o download do modelo.',
    'Baixando modelo de IA...',
    'Gerar legendas', 'Gerar legendas novamente', 'Gerando...', 'Resultado',
    'Adicionar legendas ao vídeo', '{{count}} legendas serão adicionadas',
    'Modo de aplicação', 'Substituir', 'Adicionar', 'Remover todo o texto existente e aplicar as legendas', 'Manter o texto existente e adicionar as legendas',
    '{{excluded}} de {{total}} legendas estão em trechos excluídos e serão deixadas de fora',
    'Não foi possível verificar o modelo de voz; tente baixá-lo novamente', 'Não foi possível baixar o modelo de voz; verifique a conexão com a internet e tente novamente', 'Não foi possível salvar o modelo de voz; verifique se há espaço livre no disco', 'O download foi interrompido',
    'Este modelo de voz não pode ser baixado', 'Não foi possível carregar o modelo de voz', 'Não foi possível ler a faixa do microfone desta gravação', 'Não foi possível gerar as legendas; tente novamente',
    'Excluir legenda', 'Concluir', 'Baixar o modelo novamente',
  ], '{{count}} legenda será adicionada'),
  ru: texts([
    'ИИ-субтитры из речи', 'Нет звука микрофона', 'Записывайте с включённым микрофоном, чтобы создать субтитры',
    'Выберите модель ИИ', 'Быстрая', 'Быстрая обработка', 'Точная', 'Более высокая точность', 'При первом использовании модель будет загружена.',
    'Загрузка модели ИИ...',
    'Создать субтитры', 'Создать заново', 'Создание...', 'Результат',
    'Добавить субтитры в видео', 'Будет добавлено субтитров: {{count}}',
    'Режим применения', 'Заменить', 'Добавить', 'Удалить весь текст и применить субтитры', 'Оставить текст и добавить субтитры',
    'Субтитров в удалённых частях: {{excluded}} из {{total}}, они будут пропущены',
    'Не удалось проверить речевую модель; попробуйте загрузить её снова', 'Не удалось загрузить речевую модель; проверьте подключение к интернету и повторите попытку', 'Не удалось сохранить речевую модель; проверьте, есть ли свободное место на диске', 'Загрузка остановлена',
    'Эту речевую модель нельзя загрузить', 'Не удалось открыть речевую модель', 'Не удалось прочитать дорожку микрофона этой записи', 'Не удалось создать субтитры; повторите попытку',
    'Удалить субтитр', 'Готово', 'Загрузить модель заново',
  ]),
  es: texts([
    'Subtítulos de voz con IA', 'Sin audio de micrófono', 'Graba con el micrófono activado para generar subtítulos',
    'Seleccionar modelo de IA', 'Rápido', 'Procesamiento rápido', 'Preciso', 'Mayor precisión', 'El primer uso requiere descargar el modelo.',
    'Descargando modelo de IA...',
    'Generar subtítulos', 'Regenerar subtítulos', 'Generando...', 'Resultado',
    'Añadir subtítulos al vídeo', 'Se añadirán {{count}} subtítulos',
    'Modo de aplicación', 'Reemplazar', 'Añadir', 'Quitar todo el texto existente y aplicar los subtítulos', 'Conservar el texto existente y añadir los subtítulos',
    '{{excluded}} de {{total}} subtítulos están en partes eliminadas y se excluirán',
    'No se pudo verificar el modelo de voz; intenta descargarlo de nuevo', 'No se pudo descargar el modelo de voz; comprueba la conexión a internet e inténtalo de nuevo', 'No se pudo guardar el modelo de voz; comprueba que quede espacio libre en el disco', 'La descarga se detuvo',
    'Este modelo de voz no se puede descargar', 'No se pudo cargar el modelo de voz', 'No se pudo leer la pista del micrófono de esta grabación', 'No se pudieron generar los subtítulos; inténtalo de nuevo',
    'Eliminar subtítulo', 'Listo', 'Descargar el modelo de nuevo',
  ], 'Se añadirá {{count}} subtítulo'),
  th: texts([
    'คำบรรยายเสียงด้วย AI', 'ไม่มีเสียงไมโครโฟน', 'บันทึกโดยเปิดไมโครโฟนเพื่อสร้างคำบรรยาย',
    'เลือกโมเดล AI', 'เร็ว', 'ประมวลผลรวดเร็ว', 'แม่นยำ', 'แม่นยำกว่า', 'การใช้งานครั้งแรกต้องดาวน์โหลดโมเดล',
    'กำลังดาวน์โหลดโมเดล AI...',
    'สร้างคำบรรยาย', 'สร้างคำบรรยายใหม่', 'กำลังสร้าง...', 'ผลลัพธ์',
    'เพิ่มคำบรรยายลงในวิดีโอ', 'จะเพิ่มคำบรรยาย {{count}} รายการ',
    'โหมดการใช้', 'แทนที่', 'เพิ่ม', 'ลบข้อความที่มีอยู่ทั้งหมดแล้วใช้คำบรรยาย', 'เก็บข้อความที่มีอยู่และเพิ่มคำบรรยาย',
    'คำบรรยาย {{excluded}} จาก {{total}} รายการอยู่ในส่วนที่ลบแล้วและจะถูกตัดออก',
    'ไม่สามารถตรวจสอบโมเดลเสียงพูดได้ ลองดาวน์โหลดอีกครั้ง', 'ไม่สามารถดาวน์โหลดโมเดลเสียงพูดได้ ตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง', 'ไม่สามารถบันทึกโมเดลเสียงพูดได้ ตรวจสอบว่าดิสก์มีพื้นที่ว่าง', 'หยุดการดาวน์โหลดแล้ว',
    'ไม่สามารถดาวน์โหลดโมเดลเสียงพูดนี้ได้', 'ไม่สามารถโหลดโมเดลเสียงพูดได้', 'ไม่สามารถอ่านแทร็กไมโครโฟนของการบันทึกนี้ได้', 'ไม่สามารถสร้างคำบรรยายได้ ลองอีกครั้ง',
    'ลบคำบรรยาย', 'เสร็จสิ้น', 'ดาวน์โหลดโมเดลอีกครั้ง',
  ]),
  tr: texts([
    'Yapay zekâ ile sesli altyazı', 'Mikrofon sesi yok', 'Altyazı oluşturmak için mikrofon açıkken kaydedin',
    'Yapay zekâ modeli seçin', 'Hızlı', 'Hızlı işleme', 'Doğru', 'Daha yüksek doğruluk', 'İlk kullanımda model indirilir.',
    'Yapay zekâ modeli indiriliyor...',
    'Altyazı oluştur', 'Altyazıyı yeniden oluştur', 'Oluşturuluyor...', 'Sonuç',
    'Altyazıları videoya ekle', '{{count}} altyazı eklenecek',
    'Uygulama biçimi', 'Değiştir', 'Ekle', 'Mevcut tüm metni kaldır ve altyazıları uygula', 'Mevcut metni koru ve altyazıları ekle',
    '{{total}} altyazının {{excluded}} tanesi silinen bölümlerde ve dışarıda bırakılacak',
    'Konuşma modeli doğrulanamadı; yeniden indirmeyi deneyin', 'Konuşma modeli indirilemedi; internet bağlantısını kontrol edip yeniden deneyin', 'Konuşma modeli kaydedilemedi; diskte boş alan olup olmadığını kontrol edin', 'İndirme durduruldu',
    'Bu konuşma modeli indirilemez', 'Konuşma modeli yüklenemedi', 'Bu kaydın mikrofon parçası okunamadı', 'Altyazılar oluşturulamadı; yeniden deneyin',
    'Altyazıyı sil', 'Tamam', 'Modeli yeniden indir',
  ]),
  vi: texts([
    'Phụ đề giọng nói AI', 'Không có âm thanh micrô', 'Hãy ghi hình khi bật micrô để tạo phụ đề',
    'Chọn mô hình AI', 'Nhanh', 'Xử lý nhanh', 'Chính xác', 'Độ chính xác cao hơn', 'Lần đầu sử dụng cần tải mô hình.',
    'Đang tải mô hình AI...',
    'Tạo phụ đề', 'Tạo lại phụ đề', 'Đang tạo...', 'Kết quả',
    'Thêm phụ đề vào video', 'Sẽ thêm {{count}} phụ đề',
    'Chế độ áp dụng', 'Thay thế', 'Thêm', 'Xóa toàn bộ văn bản hiện có và áp dụng phụ đề', 'Giữ văn bản hiện có và thêm phụ đề',
    '{{excluded}} trên {{total}} phụ đề nằm trong phần đã xóa và sẽ bị loại bỏ',
    'Không thể xác minh mô hình giọng nói; hãy thử tải lại', 'Không thể tải mô hình giọng nói; hãy kiểm tra kết nối internet rồi thử lại', 'Không thể lưu mô hình giọng nói; hãy kiểm tra ổ đĩa còn dung lượng trống', 'Đã dừng tải xuống',
    'Không thể tải xuống mô hình giọng nói này', 'Không thể nạp mô hình giọng nói', 'Không thể đọc rãnh micrô của bản ghi này', 'Không thể tạo phụ đề; hãy thử lại',
    'Xóa phụ đề', 'Xong', 'Tải lại mô hình',
  ]),
};
