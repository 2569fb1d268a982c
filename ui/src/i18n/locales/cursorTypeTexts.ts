// The names of the cursor types in the cursor panel's mapping list, merged into
// each language's table as "cursor.types" (languages.ts).

const KEYS = [
  'arrow', 'iBeam', 'pointingHand', 'crosshair', 'wait', 'resizeHorizontal', 'resizeVertical',
  'resizeDiagonalNwse', 'resizeDiagonalNesw', 'move', 'notAllowed', 'help', 'unknown',
] as const;

export type CursorTypeTexts = Record<(typeof KEYS)[number], string>;

// One row per language, in the order of KEYS.
const rows: Record<string, string[]> = {
  en: ['Arrow', 'Text (I-Beam)', 'Pointer (Hand)', 'Crosshair', 'Wait/Loading', 'Resize Horizontal', 'Resize Vertical', 'Resize Diagonal (↘)', 'Resize Diagonal (↗)', 'Move', 'Not Allowed', 'Help', 'Unknown'],
  zh: ['箭头', '文本 (I 形)', '指针 (手形)', '十字准线', '等待/加载', '水平调整大小', '垂直调整大小', '对角调整大小 (↘)', '对角调整大小 (↗)', '移动', '禁止', '帮助', '未知'],
  'zh-TW': ['箭頭', '文字 (I 形)', '指標 (手形)', '十字準線', '等待/載入', '水平調整大小', '垂直調整大小', '對角調整大小 (↘)', '對角調整大小 (↗)', '移動', '禁止', '說明', '未知'],
  fr: ['Flèche', 'Texte (I)', 'Pointeur (main)', 'Réticule', 'Attente / Chargement', 'Redimensionner horizontalement', 'Redimensionner verticalement', 'Redimensionner en diagonale (↘)', 'Redimensionner en diagonale (↗)', 'Déplacer', 'Interdit', 'Aide', 'Inconnu'],
  de: ['Pfeil', 'Text (I-Balken)', 'Zeiger (Hand)', 'Fadenkreuz', 'Warten/Laden', 'Größe horizontal ändern', 'Größe vertikal ändern', 'Größe diagonal ändern (↘)', 'Größe diagonal ändern (↗)', 'Verschieben', 'Nicht erlaubt', 'Hilfe', 'Unbekannt'],
  it: ['Freccia', 'Testo (I)', 'Puntatore (mano)', 'Mirino', 'Attesa / Caricamento', 'Ridimensiona orizzontale', 'Ridimensiona verticale', 'Ridimensiona diagonale (↘)', 'Ridimensiona diagonale (↗)', 'Sposta', 'Non consentito', 'Guida', 'Sconosciuto'],
  ja: ['矢印', 'テキスト (I ビーム)', 'ポインター (手)', '十字', '待機/読み込み', '左右にサイズ変更', '上下にサイズ変更', '斜めにサイズ変更 (↘)', '斜めにサイズ変更 (↗)', '移動', '禁止', 'ヘルプ', '不明'],
  ko: ['화살표', '텍스트 (I빔)', '포인터 (손)', '십자선', '대기/로딩', '가로 크기 조정', '세로 크기 조정', '대각선 크기 조정 (↘)', '대각선 크기 조정 (↗)', '이동', '허용 안 됨', '도움말', '알 수 없음'],
  pt: ['Seta', 'Texto (I)', 'Ponteiro (mão)', 'Mira', 'Aguardar / Carregando', 'Redimensionar horizontal', 'Redimensionar vertical', 'Redimensionar diagonal (↘)', 'Redimensionar diagonal (↗)', 'Mover', 'Não permitido', 'Ajuda', 'Desconhecido'],
  ru: ['Стрелка', 'Текст (I-курсор)', 'Указатель (рука)', 'Перекрестие', 'Ожидание / загрузка', 'Размер по горизонтали', 'Размер по вертикали', 'Размер по диагонали (↘)', 'Размер по диагонали (↗)', 'Перемещение', 'Недоступно', 'Справка', 'Неизвестно'],
  es: ['Flecha', 'Texto (I)', 'Puntero (mano)', 'Cruz', 'Espera/Carga', 'Cambiar tamaño horizontal', 'Cambiar tamaño vertical', 'Cambiar tamaño en diagonal (↘)', 'Cambiar tamaño en diagonal (↗)', 'Mover', 'No permitido', 'Ayuda', 'Desconocido'],
  th: ['ลูกศร', 'ข้อความ (I-Beam)', 'ตัวชี้ (มือ)', 'กากบาท', 'รอ/กำลังโหลด', 'ปรับขนาดแนวนอน', 'ปรับขนาดแนวตั้ง', 'ปรับขนาดแนวทแยง (↘)', 'ปรับขนาดแนวทแยง (↗)', 'ย้าย', 'ไม่อนุญาต', 'ความช่วยเหลือ', 'ไม่ทราบ'],
  tr: ['Ok', 'Metin (I imleci)', 'İşaretçi (el)', 'Artı imleci', 'Bekleme / Yükleniyor', 'Yatay boyutlandır', 'Dikey boyutlandır', 'Çapraz boyutlandır (↘)', 'Çapraz boyutlandır (↗)', 'Taşı', 'İzin verilmiyor', 'Yardım', 'Bilinmiyor'],
  vi: ['Mũi tên', 'Văn bản (I-Beam)', 'Con trỏ (bàn tay)', 'Chữ thập', 'Chờ/Đang tải', 'Đổi cỡ ngang', 'Đổi cỡ dọc', 'Đổi cỡ chéo (↘)', 'Đổi cỡ chéo (↗)', 'Di chuyển', 'Không được phép', 'Trợ giúp', 'Không rõ'],
};

export const cursorTypeTexts: Record<string, CursorTypeTexts> = Object.fromEntries(
  Object.entries(rows).map(([code, row]) => [code, Object.fromEntries(KEYS.map((k, i) => [k, row[i]!])) as CursorTypeTexts]),
);
