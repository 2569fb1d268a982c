// What a page says when the shell could not show a file dialog, merged into each
// language's table as "fileDialog" (languages.ts).

export interface FileDialogTexts {
  unavailable: string;
  failed: string;
}

// One row per language: [unavailable, failed].
const rows: Record<string, [string, string]> = {
  en: [
    'No file dialog is available on this desktop. Install {{program}} (Debian: apt install {{package}})',
    'The file dialog could not be shown: {{error}}',
  ],
  zh: ['此桌面上没有可用的文件对话框。请安装 {{program}}（Debian：apt install {{package}}）', '无法显示文件对话框：{{error}}'],
  'zh-TW': ['此桌面上沒有可用的檔案對話框。請安裝 {{program}}（Debian：apt install {{package}}）', '無法顯示檔案對話框：{{error}}'],
  fr: [
    "Aucune boîte de dialogue de fichiers n'est disponible sur ce bureau. Installez {{program}} (Debian : apt install {{package}})",
    "Impossible d'afficher la boîte de dialogue de fichiers : {{error}}",
  ],
  de: [
    'Auf diesem Desktop ist kein Dateidialog verfügbar. Installieren Sie {{program}} (Debian: apt install {{package}})',
    'Der Dateidialog konnte nicht angezeigt werden: {{error}}',
  ],
  it: [
    'Su questo desktop non è disponibile alcuna finestra di dialogo per i file. Installa {{program}} (Debian: apt install {{package}})',
    'Impossibile mostrare la finestra di dialogo per i file: {{error}}',
  ],
  ja: [
    'このデスクトップではファイルダイアログを利用できません。{{program}} をインストールしてください（Debian: apt install {{package}}）',
    'ファイルダイアログを表示できませんでした: {{error}}',
  ],
  ko: [
    '이 데스크톱에서는 파일 대화 상자를 사용할 수 없습니다. {{program}}을(를) 설치하세요 (Debian: apt install {{package}})',
    '파일 대화 상자를 표시할 수 없습니다: {{error}}',
  ],
  pt: [
    'Nenhuma caixa de diálogo de arquivos está disponível nesta área de trabalho. Instale o {{program}} (Debian: apt install {{package}})',
    'Não foi possível mostrar a caixa de diálogo de arquivos: {{error}}',
  ],
  ru: [
    'На этом рабочем столе нет диалога выбора файлов. Установите {{program}} (Debian: apt install {{package}})',
    'Не удалось показать диалог выбора файлов: {{error}}',
  ],
  es: [
    'No hay ningún cuadro de diálogo de archivos disponible en este escritorio. Instala {{program}} (Debian: apt install {{package}})',
    'No se pudo mostrar el cuadro de diálogo de archivos: {{error}}',
  ],
  th: [
    'ไม่มีหน้าต่างเลือกไฟล์บนเดสก์ท็อปนี้ โปรดติดตั้ง {{program}} (Debian: apt install {{package}})',
    'ไม่สามารถแสดงหน้าต่างเลือกไฟล์ได้: {{error}}',
  ],
  tr: [
    'Bu masaüstünde kullanılabilir bir dosya iletişim kutusu yok. {{program}} yükleyin (Debian: apt install {{package}})',
    'Dosya iletişim kutusu gösterilemedi: {{error}}',
  ],
  vi: [
    'Không có hộp thoại tệp nào trên màn hình nền này. Hãy cài đặt {{program}} (Debian: apt install {{package}})',
    'Không thể hiển thị hộp thoại tệp: {{error}}',
  ],
};

export const fileDialogTexts: Record<string, FileDialogTexts> = Object.fromEntries(
  Object.entries(rows).map(([code, [unavailable, failed]]) => [code, { unavailable, failed }]),
);
