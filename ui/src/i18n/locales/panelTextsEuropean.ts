// The side panels' texts in German, Russian and Turkish (see panelTexts.ts).
import type { PanelTexts } from './panelTextsEnglish';

const de: PanelTexts = {
  panels: {
    tabBar: 'Editor-Bereiche',
    tabs: {
      background: 'Hintergrund', cursor: 'Mauszeiger', crop: 'Zuschneiden', caption: 'Untertitel', music: 'Musik',
      advanced: 'Erweitert', segment: 'Segment', webcam: 'Webcam', text: 'Text', zoom: 'Zoom',
    },
    hints: {
      selectVideo: 'Wählen Sie ein Videosegment', noWebcam: 'Keine Webcam-Aufnahme',
      selectText: 'Wählen Sie ein Textsegment', selectZoom: 'Wählen Sie ein Zoomsegment',
    },
    advancedSettings: 'Erweiterte Einstellungen',
    mixed: 'Gemischt',
  },
  background: {
    style: 'Rahmen', title: 'Hintergrund', aspectRatio: 'Seitenverhältnis', auto: 'Auto', padding: 'Abstand',
    borderRadius: 'Eckenradius', blur: 'Unschärfe', shadow: 'Schatten', customColor: 'Eigene Farbe',
    types: { wallpaper: 'Hintergrundbild', gradient: 'Verlauf', color: 'Farbe', custom: 'Eigenes' },
    categories: { macos: 'macOS', glassmorphism: 'Glassmorphism', sunset: 'Sonnenuntergang', windows: 'Windows' },
    custom: {
      noImage: 'Kein Bild ausgewählt', missing: 'Das gewählte Bild fehlt. Bitte wählen Sie es erneut.',
      optimizing: 'Bild wird optimiert...', choose: 'Bild wählen', replace: 'Bild ersetzen', clear: 'Entfernen',
      errors: {
        fileNotReadable: 'Die Datei konnte nicht gelesen werden.', unsupportedFormat: 'Nicht unterstütztes Format. Verwenden Sie PNG, JPG oder WEBP.',
        decodeError: 'Diese Bilddatei ist beschädigt oder wird nicht unterstützt.', writeFailed: 'Das Bild konnte nicht gespeichert werden.',
      },
    },
  },
  advanced: { motionBlur: 'Bewegungsunschärfe', strength: 'Stärke', shutterAngle: 'Verschlusswinkel', quality: 'Qualität', samples: 'Abtastungen' },
  music: { title: 'Hintergrundmusik', enable: 'Hintergrundmusik aktivieren', noPresets: 'Keine Musikvorlagen verfügbar', volume: 'Lautstärke' },
  cursor: {
    title: 'Mauszeiger', show: 'Mauszeiger anzeigen', size: 'Größe', smoothing: 'Zeigerglättung',
    smoothingPresets: { off: 'Aus', low: 'Niedrig', medium: 'Mittel', high: 'Hoch' },
    clickAnimation: 'Klickanimation', clickAnimations: { none: 'Keine', wave: 'Welle', aura: 'Aura' },
    clickSoundTitle: 'Klickgeräusch', clickSound: { none: 'Keines', preset01: 'Klick 1', preset02: 'Klick 2' },
    volume: 'Lautstärke', style: 'Zeigerstil', mode: 'Modus', modes: { fixed: 'Fest', dynamic: 'Dynamisch', custom: 'Eigen' },
    selectPreset: 'Vorlage wählen', basePreset: 'Grundvorlage', macWarning: 'Einige Zeigertypen werden unter macOS möglicherweise nicht unterstützt.',
    mapping: {
      title: 'Zuordnung der Zeigertypen', reset: 'Auf Standard zurücksetzen', help: 'Wählen Sie, welches Bild für jeden Zeigertyp angezeigt wird',
      default: 'Standard', basic: 'Grundstile', macos: 'macOS-Zeiger', windows: 'Windows-Zeiger',
    },
  },
  zoom: {
    selectFirst: 'Wählen Sie ein Zoomsegment zum Bearbeiten', zoomsSelected: 'Zooms ausgewählt', target: 'Zoomziel', title: 'Zoom',
    level: 'Zoomstufe', animationType: 'Animationsart', easeIn: 'Startanimation', easeOut: 'Endanimation',
    loading: 'Wird geladen...', noFrame: 'Kein Bild', resetCenter: 'Auf Mitte zurücksetzen', resetCursor: 'Auf Zeigerposition zurücksetzen',
  },
  segment: {
    none: 'Kein Segment ausgewählt', segmentsSelected: 'Segmente ausgewählt', title: 'Segment', timeRange: 'Zeitbereich',
    start: 'Anfang:', end: 'Ende:', speed: 'Geschwindigkeit', audio: 'Audio', systemAudio: 'Systemton', microphone: 'Mikrofon', muted: 'Stumm',
  },
  webcam: {
    noWebcam: 'Diese Aufnahme enthält keine Webcam.', noWebcamHint: 'Aktivieren Sie die Webcam bei der Aufnahme, um sie hier zu bearbeiten.',
    selectSegment: 'Segment wählen', selectSegmentHint: 'Wählen Sie ein Videosegment, um die Webcam-Einblendung einzustellen',
    position: 'Position', style: 'Stil', size: 'Größe', splitRatio: 'Teilungsverhältnis', autoResize: 'Beim Zoomen anpassen',
    border: 'Rand', borderColor: 'Randfarbe', shadow: 'Schatten', opacity: 'Deckkraft',
    layouts: {
      'pip-top-left': 'Oben links', 'pip-top-right': 'Oben rechts', 'pip-bottom-left': 'Unten links', 'pip-bottom-right': 'Unten rechts',
      'split-left': 'Geteilt links', 'split-right': 'Geteilt rechts', full: 'Vollbild', hidden: 'Ausgeblendet',
    },
  },
  crop: {
    title: 'Zuschneiden', enable: 'Zuschneiden aktivieren', aspectRatio: 'Seitenverhältnis', free: 'Frei', region: 'Zuschnittbereich',
    reset: 'Auf ganzes Bild zurücksetzen', note: 'Die Ausgabe wird auf den gewählten Bereich zugeschnitten',
  },
  text: {
    selectFirst: 'Wählen Sie zuerst ein Segment, um Text zu bearbeiten', segmentsSelected: 'Textsegmente ausgewählt', title: 'Text',
    enable: 'Text für dieses Segment aktivieren', mixedEnabled: 'Gemischt (teils aktiviert, teils deaktiviert)', content: 'Inhalt',
    placeholder: 'Text hier eingeben...', fontSize: 'Schriftgröße', position: 'Position', textStyle: 'Textstil',
    weight: 'Stärke', weights: { normal: 'Normal', bold: 'Fett' }, align: 'Ausrichtung', aligns: { left: 'Links', center: 'Mitte', right: 'Rechts' },
    colors: 'Farben', textColor: 'Textfarbe', backgroundColor: 'Hintergrundfarbe', backgroundStyle: 'Hintergrundstil',
    padding: 'Innenabstand', borderRadius: 'Eckenradius', transition: 'Übergang', in: 'Ein', out: 'Aus', duration: 'Dauer',
    transitions: { none: 'Keiner', fade: 'Überblenden', 'slide-up': 'Nach oben', 'slide-down': 'Nach unten', scale: 'Skalieren' },
    positions: {
      'top-left': 'Oben links', 'top-center': 'Oben Mitte', 'top-right': 'Oben rechts', 'center-left': 'Mitte links', center: 'Mitte',
      'center-right': 'Mitte rechts', 'bottom-left': 'Unten links', 'bottom-center': 'Unten Mitte', 'bottom-right': 'Unten rechts',
    },
    copyPrevious: 'Stil vom vorherigen Segment übernehmen',
  },
  font: {
    label: 'Schrift', search: 'Schriften suchen...', noFonts: 'Keine Schriften gefunden', builtin: 'Integrierte Schriften', system: 'Systemschriften',
    unavailable: 'Schrift „{{name}}“ wird möglicherweise nicht richtig dargestellt',
  },
};

const ru: PanelTexts = {
  panels: {
    tabBar: 'Панели редактора',
    tabs: {
      background: 'Фон', cursor: 'Курсор', crop: 'Обрезка', caption: 'Субтитры', music: 'Музыка',
      advanced: 'Дополнительно', segment: 'Фрагмент', webcam: 'Веб-камера', text: 'Текст', zoom: 'Зум',
    },
    hints: {
      selectVideo: 'Выберите фрагмент видео', noWebcam: 'Нет записи веб-камеры',
      selectText: 'Выберите текстовый фрагмент', selectZoom: 'Выберите фрагмент зума',
    },
    advancedSettings: 'Дополнительные настройки',
    mixed: 'Разные',
  },
  background: {
    style: 'Рамка', title: 'Фон', aspectRatio: 'Соотношение сторон', auto: 'Авто', padding: 'Отступ',
    borderRadius: 'Скругление углов', blur: 'Размытие', shadow: 'Тень', customColor: 'Свой цвет',
    types: { wallpaper: 'Обои', gradient: 'Градиент', color: 'Цвет', custom: 'Своё' },
    categories: { macos: 'macOS', glassmorphism: 'Стекло', sunset: 'Закат', windows: 'Windows' },
    custom: {
      noImage: 'Изображение не выбрано', missing: 'Выбранное изображение не найдено. Выберите его снова.',
      optimizing: 'Оптимизация изображения...', choose: 'Выбрать', replace: 'Заменить', clear: 'Убрать',
      errors: {
        fileNotReadable: 'Не удалось прочитать файл.', unsupportedFormat: 'Формат не поддерживается. Используйте PNG, JPG или WEBP.',
        decodeError: 'Файл изображения повреждён или не поддерживается.', writeFailed: 'Не удалось сохранить изображение.',
      },
    },
  },
  advanced: { motionBlur: 'Размытие движения', strength: 'Сила', shutterAngle: 'Угол затвора', quality: 'Качество', samples: 'выборок' },
  music: { title: 'Фоновая музыка', enable: 'Включить фоновую музыку', noPresets: 'Нет готовой музыки', volume: 'Громкость' },
  cursor: {
    title: 'Курсор', show: 'Показывать курсор', size: 'Размер', smoothing: 'Сглаживание курсора',
    smoothingPresets: { off: 'Выкл.', low: 'Слабое', medium: 'Среднее', high: 'Сильное' },
    clickAnimation: 'Анимация щелчка', clickAnimations: { none: 'Нет', wave: 'Волна', aura: 'Аура' },
    clickSoundTitle: 'Звук щелчка', clickSound: { none: 'Нет', preset01: 'Щелчок 1', preset02: 'Щелчок 2' },
    volume: 'Громкость', style: 'Стиль курсора', mode: 'Режим', modes: { fixed: 'Постоянный', dynamic: 'Динамический', custom: 'Свой' },
    selectPreset: 'Выбрать набор', basePreset: 'Базовый набор', macWarning: 'Некоторые типы курсора могут не поддерживаться в macOS.',
    mapping: {
      title: 'Соответствие типов курсора', reset: 'Сбросить', help: 'Выберите изображение для каждого типа курсора',
      default: 'По умолчанию', basic: 'Базовые стили', macos: 'Курсоры macOS', windows: 'Курсоры Windows',
    },
  },
  zoom: {
    selectFirst: 'Выберите фрагмент зума для изменения', zoomsSelected: 'фрагм. зума выбрано', target: 'Цель зума', title: 'Зум',
    level: 'Увеличение', animationType: 'Тип анимации', easeIn: 'Анимация начала', easeOut: 'Анимация конца',
    loading: 'Загрузка...', noFrame: 'Нет кадра', resetCenter: 'В центр', resetCursor: 'К положению курсора',
  },
  segment: {
    none: 'Фрагмент не выбран', segmentsSelected: 'фрагм. выбрано', title: 'Фрагмент', timeRange: 'Интервал',
    start: 'Начало:', end: 'Конец:', speed: 'Скорость', audio: 'Звук', systemAudio: 'Системный звук', microphone: 'Микрофон', muted: 'Без звука',
  },
  webcam: {
    noWebcam: 'В этой записи нет веб-камеры.', noWebcamHint: 'Включите веб-камеру при записи, чтобы настроить её здесь.',
    selectSegment: 'Выберите фрагмент', selectSegmentHint: 'Выберите фрагмент видео, чтобы настроить окно веб-камеры',
    position: 'Положение', style: 'Стиль', size: 'Размер', splitRatio: 'Пропорция', autoResize: 'Менять размер при зуме',
    border: 'Рамка', borderColor: 'Цвет рамки', shadow: 'Тень', opacity: 'Непрозрачность',
    layouts: {
      'pip-top-left': 'Слева вверху', 'pip-top-right': 'Справа вверху', 'pip-bottom-left': 'Слева внизу', 'pip-bottom-right': 'Справа внизу',
      'split-left': 'Раздел слева', 'split-right': 'Раздел справа', full: 'Весь кадр', hidden: 'Скрыто',
    },
  },
  crop: {
    title: 'Обрезка', enable: 'Включить обрезку', aspectRatio: 'Соотношение сторон', free: 'Свободно', region: 'Область обрезки',
    reset: 'Весь кадр', note: 'Видео будет обрезано по выбранной области',
  },
  text: {
    selectFirst: 'Сначала выберите фрагмент, чтобы изменить текст', segmentsSelected: 'текст. фрагм. выбрано', title: 'Текст',
    enable: 'Текст для этого фрагмента', mixedEnabled: 'Разные (где-то включён, где-то нет)', content: 'Содержимое',
    placeholder: 'Введите текст...', fontSize: 'Размер шрифта', position: 'Положение', textStyle: 'Стиль текста',
    weight: 'Начертание', weights: { normal: 'Обычный', bold: 'Жирный' }, align: 'Выравнивание', aligns: { left: 'Влево', center: 'По центру', right: 'Вправо' },
    colors: 'Цвета', textColor: 'Цвет текста', backgroundColor: 'Цвет фона', backgroundStyle: 'Стиль фона',
    padding: 'Отступ', borderRadius: 'Скругление углов', transition: 'Переход', in: 'Появление', out: 'Исчезание', duration: 'Длительность',
    transitions: { none: 'Нет', fade: 'Затухание', 'slide-up': 'Сдвиг вверх', 'slide-down': 'Сдвиг вниз', scale: 'Масштаб' },
    positions: {
      'top-left': 'Слева вверху', 'top-center': 'Вверху по центру', 'top-right': 'Справа вверху', 'center-left': 'Слева по центру', center: 'По центру',
      'center-right': 'Справа по центру', 'bottom-left': 'Слева внизу', 'bottom-center': 'Внизу по центру', 'bottom-right': 'Справа внизу',
    },
    copyPrevious: 'Стиль предыдущего фрагмента',
  },
  font: {
    label: 'Шрифт', search: 'Поиск шрифтов...', noFonts: 'Шрифты не найдены', builtin: 'Встроенные шрифты', system: 'Системные шрифты',
    unavailable: 'Шрифт «{{name}}» может отображаться неправильно',
  },
};

const tr: PanelTexts = {
  panels: {
    tabBar: 'Düzenleyici panelleri',
    tabs: {
      background: 'Arka plan', cursor: 'İmleç', crop: 'Kırp', caption: 'Altyazı', music: 'Müzik',
      advanced: 'Gelişmiş', segment: 'Bölüm', webcam: 'Kamera', text: 'Metin', zoom: 'Yakınlaştır',
    },
    hints: {
      selectVideo: 'Bir video bölümü seçin', noWebcam: 'Web kamerası kaydı yok',
      selectText: 'Bir metin bölümü seçin', selectZoom: 'Bir yakınlaştırma bölümü seçin',
    },
    advancedSettings: 'Gelişmiş ayarlar',
    mixed: 'Karışık',
  },
  background: {
    style: 'Çerçeve', title: 'Arka plan', aspectRatio: 'En boy oranı', auto: 'Otomatik', padding: 'Kenar boşluğu',
    borderRadius: 'Köşe yarıçapı', blur: 'Bulanıklık', shadow: 'Gölge', customColor: 'Özel renk',
    types: { wallpaper: 'Duvar kâğıdı', gradient: 'Degrade', color: 'Renk', custom: 'Özel' },
    categories: { macos: 'macOS', glassmorphism: 'Cam efekti', sunset: 'Gün batımı', windows: 'Windows' },
    custom: {
      noImage: 'Görsel seçilmedi', missing: 'Seçilen görsel bulunamadı. Lütfen yeniden seçin.',
      optimizing: 'Görsel iyileştiriliyor...', choose: 'Görsel seç', replace: 'Görseli değiştir', clear: 'Temizle',
      errors: {
        fileNotReadable: 'Dosya okunamadı.', unsupportedFormat: 'Desteklenmeyen biçim. PNG, JPG veya WEBP kullanın.',
        decodeError: 'Bu görsel dosyası bozuk ya da desteklenmiyor.', writeFailed: 'Görsel kaydedilemedi.',
      },
    },
  },
  advanced: { motionBlur: 'Hareket bulanıklığı', strength: 'Güç', shutterAngle: 'Obtüratör açısı', quality: 'Kalite', samples: 'örnek' },
  music: { title: 'Arka plan müziği', enable: 'Arka plan müziğini aç', noPresets: 'Hazır müzik yok', volume: 'Ses düzeyi' },
  cursor: {
    title: 'İmleç', show: 'İmleci göster', size: 'Boyut', smoothing: 'İmleç yumuşatma',
    smoothingPresets: { off: 'Kapalı', low: 'Düşük', medium: 'Orta', high: 'Yüksek' },
    clickAnimation: 'Tıklama animasyonu', clickAnimations: { none: 'Yok', wave: 'Dalga', aura: 'Hale' },
    clickSoundTitle: 'Tıklama sesi', clickSound: { none: 'Yok', preset01: 'Tık 1', preset02: 'Tık 2' },
    volume: 'Ses düzeyi', style: 'İmleç stili', mode: 'Mod', modes: { fixed: 'Sabit', dynamic: 'Dinamik', custom: 'Özel' },
    selectPreset: 'Hazır ayar seç', basePreset: 'Temel ayar', macWarning: 'Bazı imleç türleri macOS üzerinde desteklenmeyebilir.',
    mapping: {
      title: 'İmleç türü eşlemeleri', reset: 'Varsayılana dön', help: 'Her imleç türü için gösterilecek görseli seçin',
      default: 'Varsayılan', basic: 'Temel stiller', macos: 'macOS imleçleri', windows: 'Windows imleçleri',
    },
  },
  zoom: {
    selectFirst: 'Düzenlemek için bir yakınlaştırma bölümü seçin', zoomsSelected: 'yakınlaştırma seçildi', target: 'Yakınlaştırma hedefi', title: 'Yakınlaştırma',
    level: 'Yakınlaştırma düzeyi', animationType: 'Animasyon türü', easeIn: 'Başlangıç animasyonu', easeOut: 'Bitiş animasyonu',
    loading: 'Yükleniyor...', noFrame: 'Kare yok', resetCenter: 'Ortaya al', resetCursor: 'İmleç konumuna al',
  },
  segment: {
    none: 'Bölüm seçilmedi', segmentsSelected: 'bölüm seçildi', title: 'Bölüm', timeRange: 'Zaman aralığı',
    start: 'Başlangıç:', end: 'Bitiş:', speed: 'Hız', audio: 'Ses', systemAudio: 'Sistem sesi', microphone: 'Mikrofon', muted: 'Sessiz',
  },
  webcam: {
    noWebcam: 'Bu kayıtta web kamerası yok.', noWebcamHint: 'Burada düzenlemek için kayıtta web kamerasını açın.',
    selectSegment: 'Bir bölüm seçin', selectSegmentHint: 'Kamera katmanını ayarlamak için bir video bölümü seçin',
    position: 'Konum', style: 'Stil', size: 'Boyut', splitRatio: 'Bölme oranı', autoResize: 'Yakınlaştırmayla boyutlandır',
    border: 'Kenarlık', borderColor: 'Kenarlık rengi', shadow: 'Gölge', opacity: 'Opaklık',
    layouts: {
      'pip-top-left': 'Sol üst', 'pip-top-right': 'Sağ üst', 'pip-bottom-left': 'Sol alt', 'pip-bottom-right': 'Sağ alt',
      'split-left': 'Solda böl', 'split-right': 'Sağda böl', full: 'Tam', hidden: 'Gizli',
    },
  },
  crop: {
    title: 'Kırp', enable: 'Kırpmayı aç', aspectRatio: 'En boy oranı', free: 'Serbest', region: 'Kırpma alanı',
    reset: 'Tam kareye dön', note: 'Çıktı seçilen alana göre kırpılır',
  },
  text: {
    selectFirst: 'Metni düzenlemek için önce bir bölüm seçin', segmentsSelected: 'metin bölümü seçildi', title: 'Metin',
    enable: 'Bu bölümde metni aç', mixedEnabled: 'Karışık (bazıları açık, bazıları kapalı)', content: 'İçerik',
    placeholder: 'Metni buraya girin...', fontSize: 'Yazı boyutu', position: 'Konum', textStyle: 'Metin stili',
    weight: 'Kalınlık', weights: { normal: 'Normal', bold: 'Kalın' }, align: 'Hizalama', aligns: { left: 'Sol', center: 'Orta', right: 'Sağ' },
    colors: 'Renkler', textColor: 'Metin rengi', backgroundColor: 'Arka plan rengi', backgroundStyle: 'Arka plan stili',
    padding: 'İç boşluk', borderRadius: 'Köşe yarıçapı', transition: 'Geçiş', in: 'Giriş', out: 'Çıkış', duration: 'Süre',
    transitions: { none: 'Yok', fade: 'Solma', 'slide-up': 'Yukarı kay', 'slide-down': 'Aşağı kay', scale: 'Ölçekle' },
    positions: {
      'top-left': 'Sol üst', 'top-center': 'Üst orta', 'top-right': 'Sağ üst', 'center-left': 'Sol orta', center: 'Orta',
      'center-right': 'Sağ orta', 'bottom-left': 'Sol alt', 'bottom-center': 'Alt orta', 'bottom-right': 'Sağ alt',
    },
    copyPrevious: 'Önceki bölümün stilini kopyala',
  },
  font: {
    label: 'Yazı tipi', search: 'Yazı tipi ara...', noFonts: 'Yazı tipi bulunamadı', builtin: 'Yerleşik yazı tipleri', system: 'Sistem yazı tipleri',
    unavailable: '"{{name}}" yazı tipi doğru görünmeyebilir',
  },
};

export const panelTextsEuropean: Readonly<Record<string, PanelTexts>> = { de, ru, tr };
