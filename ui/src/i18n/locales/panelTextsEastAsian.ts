// The side panels' texts in Chinese, Japanese and Korean (see panelTexts.ts).
import type { PanelTexts } from './panelTextsEnglish';

const zh: PanelTexts = {
  panels: {
    tabBar: '编辑器面板',
    tabs: {
      background: '背景', cursor: '光标', crop: '裁剪', caption: '字幕', music: '音乐',
      advanced: '高级', segment: '片段', webcam: '摄像头', text: '文字', zoom: '缩放',
    },
    hints: { selectVideo: '请选择一个视频片段', noWebcam: '没有摄像头录制', selectText: '请选择一个文字片段', selectZoom: '请选择一个缩放片段' },
    advancedSettings: '高级设置',
    mixed: '混合',
  },
  background: {
    style: '边框', title: '背景', aspectRatio: '宽高比', auto: '自动', padding: '内边距',
    borderRadius: '圆角', blur: '模糊', shadow: '阴影', customColor: '自定义颜色',
    types: { wallpaper: '壁纸', gradient: '渐变', color: '纯色', custom: '自定义' },
    categories: { macos: 'macOS', glassmorphism: '玻璃拟态', sunset: '日落', windows: 'Windows' },
    custom: {
      noImage: '未选择图片', missing: '所选图片已不存在，请重新选择。',
      optimizing: '正在优化图片...', choose: '选择图片', replace: '更换图片', clear: '清除',
      errors: {
        fileNotReadable: '无法读取该文件。', unsupportedFormat: '不支持的格式。请使用 PNG、JPG 或 WEBP。',
        decodeError: '该图片文件已损坏或不受支持。', writeFailed: '图片保存失败。',
      },
    },
  },
  advanced: { motionBlur: '动态模糊', strength: '强度', shutterAngle: '快门角度', quality: '质量', samples: '次采样' },
  music: { title: '背景音乐', enable: '启用背景音乐', noPresets: '没有可用的预设音乐', volume: '音量' },
  cursor: {
    title: '光标', show: '显示光标', size: '大小', smoothing: '光标平滑',
    smoothingPresets: { off: '关', low: '低', medium: '中', high: '高' },
    clickAnimation: '点击动画', clickAnimations: { none: '无', wave: '波纹', aura: '光晕' },
    clickSoundTitle: '点击音效', clickSound: { none: '无', preset01: '点击 1', preset02: '点击 2' },
    volume: '音量', style: '光标样式', mode: '模式', modes: { fixed: '固定', dynamic: '动态', custom: '自定义' },
    selectPreset: '选择预设', basePreset: '基础预设', macWarning: '部分光标类型在 macOS 上可能不受支持。',
    mapping: {
      title: '光标类型映射', reset: '恢复默认', help: '为每种光标类型选择要显示的图像',
      default: '默认', basic: '基础样式', macos: 'macOS 光标', windows: 'Windows 光标',
    },
  },
  zoom: {
    selectFirst: '请选择要编辑的缩放片段', zoomsSelected: '个缩放已选中', target: '缩放目标', title: '缩放',
    level: '缩放级别', animationType: '动画类型', easeIn: '开始动画', easeOut: '结束动画',
    loading: '加载中...', noFrame: '无画面', resetCenter: '重置到中心', resetCursor: '重置到光标位置',
  },
  segment: {
    none: '未选择片段', segmentsSelected: '个片段已选中', title: '片段', timeRange: '时间范围',
    start: '开始：', end: '结束：', speed: '速度', audio: '音频', systemAudio: '系统音频', microphone: '麦克风', muted: '已静音',
  },
  webcam: {
    noWebcam: '此录制不包含摄像头画面。', noWebcamHint: '录制时开启摄像头，即可在此编辑。',
    selectSegment: '请选择片段', selectSegmentHint: '选择一个视频片段以设置摄像头画面',
    position: '位置', style: '样式', size: '大小', splitRatio: '分屏比例', autoResize: '随缩放自动调整',
    border: '边框', borderColor: '边框颜色', shadow: '阴影', opacity: '不透明度',
    layouts: {
      'pip-top-left': '左上', 'pip-top-right': '右上', 'pip-bottom-left': '左下', 'pip-bottom-right': '右下',
      'split-left': '左侧分屏', 'split-right': '右侧分屏', full: '全屏', hidden: '隐藏',
    },
  },
  crop: {
    title: '裁剪', enable: '启用裁剪', aspectRatio: '宽高比', free: '自由', region: '裁剪区域',
    reset: '重置为完整画面', note: '输出将裁剪为所选区域',
  },
  text: {
    selectFirst: '请先选择片段再编辑文字', segmentsSelected: '个文字片段已选中', title: '文字',
    enable: '为此片段启用文字', mixedEnabled: '混合（部分启用，部分禁用）', content: '内容',
    placeholder: '在此输入文字...', fontSize: '字号', position: '位置', textStyle: '文字样式',
    weight: '字重', weights: { normal: '常规', bold: '粗体' }, align: '对齐', aligns: { left: '左对齐', center: '居中', right: '右对齐' },
    colors: '颜色', textColor: '文字颜色', backgroundColor: '背景颜色', backgroundStyle: '背景样式',
    padding: '内边距', borderRadius: '圆角', transition: '过渡', in: '进入', out: '退出', duration: '时长',
    transitions: { none: '无', fade: '淡入淡出', 'slide-up': '向上滑动', 'slide-down': '向下滑动', scale: '缩放' },
    positions: {
      'top-left': '左上', 'top-center': '顶部居中', 'top-right': '右上', 'center-left': '左侧居中', center: '居中',
      'center-right': '右侧居中', 'bottom-left': '左下', 'bottom-center': '底部居中', 'bottom-right': '右下',
    },
    copyPrevious: '复制上一片段的样式',
  },
  font: {
    label: '字体', search: '搜索字体...', noFonts: '未找到字体', builtin: '内置字体', system: '系统字体',
    unavailable: '字体“{{name}}”可能无法正确显示',
  },
};

const zhTW: PanelTexts = {
  panels: {
    tabBar: '編輯器面板',
    tabs: {
      background: '背景', cursor: '游標', crop: '裁切', caption: '字幕', music: '音樂',
      advanced: '進階', segment: '片段', webcam: '攝影機', text: '文字', zoom: '縮放',
    },
    hints: { selectVideo: '請選擇一個影片片段', noWebcam: '沒有攝影機錄製', selectText: '請選擇一個文字片段', selectZoom: '請選擇一個縮放片段' },
    advancedSettings: '進階設定',
    mixed: '混合',
  },
  background: {
    style: '邊框', title: '背景', aspectRatio: '長寬比', auto: '自動', padding: '內距',
    borderRadius: '圓角', blur: '模糊', shadow: '陰影', customColor: '自訂顏色',
    types: { wallpaper: '桌布', gradient: '漸層', color: '純色', custom: '自訂' },
    categories: { macos: 'macOS', glassmorphism: '玻璃擬態', sunset: '日落', windows: 'Windows' },
    custom: {
      noImage: '未選擇圖片', missing: '所選圖片已不存在，請重新選擇。',
      optimizing: '正在最佳化圖片...', choose: '選擇圖片', replace: '更換圖片', clear: '清除',
      errors: {
        fileNotReadable: '無法讀取此檔案。', unsupportedFormat: '不支援的格式。請使用 PNG、JPG 或 WEBP。',
        decodeError: '此圖片檔案已損毀或不受支援。', writeFailed: '圖片儲存失敗。',
      },
    },
  },
  advanced: { motionBlur: '動態模糊', strength: '強度', shutterAngle: '快門角度', quality: '品質', samples: '次取樣' },
  music: { title: '背景音樂', enable: '啟用背景音樂', noPresets: '沒有可用的預設音樂', volume: '音量' },
  cursor: {
    title: '游標', show: '顯示游標', size: '大小', smoothing: '游標平滑',
    smoothingPresets: { off: '關', low: '低', medium: '中', high: '高' },
    clickAnimation: '點擊動畫', clickAnimations: { none: '無', wave: '波紋', aura: '光暈' },
    clickSoundTitle: '點擊音效', clickSound: { none: '無', preset01: '點擊 1', preset02: '點擊 2' },
    volume: '音量', style: '游標樣式', mode: '模式', modes: { fixed: '固定', dynamic: '動態', custom: '自訂' },
    selectPreset: '選擇預設', basePreset: '基礎預設', macWarning: '部分游標類型在 macOS 上可能不受支援。',
    mapping: {
      title: '游標類型對應', reset: '還原預設', help: '為每種游標類型選擇要顯示的圖像',
      default: '預設', basic: '基礎樣式', macos: 'macOS 游標', windows: 'Windows 游標',
    },
  },
  zoom: {
    selectFirst: '請選擇要編輯的縮放片段', zoomsSelected: '個縮放已選取', target: '縮放目標', title: '縮放',
    level: '縮放等級', animationType: '動畫類型', easeIn: '開始動畫', easeOut: '結束動畫',
    loading: '載入中...', noFrame: '無畫面', resetCenter: '重設至中心', resetCursor: '重設至游標位置',
  },
  segment: {
    none: '未選擇片段', segmentsSelected: '個片段已選取', title: '片段', timeRange: '時間範圍',
    start: '開始：', end: '結束：', speed: '速度', audio: '音訊', systemAudio: '系統音訊', microphone: '麥克風', muted: '已靜音',
  },
  webcam: {
    noWebcam: '此錄製不包含攝影機畫面。', noWebcamHint: '錄製時開啟攝影機，即可在此編輯。',
    selectSegment: '請選擇片段', selectSegmentHint: '選擇一個影片片段以設定攝影機畫面',
    position: '位置', style: '樣式', size: '大小', splitRatio: '分割比例', autoResize: '隨縮放自動調整',
    border: '邊框', borderColor: '邊框顏色', shadow: '陰影', opacity: '不透明度',
    layouts: {
      'pip-top-left': '左上', 'pip-top-right': '右上', 'pip-bottom-left': '左下', 'pip-bottom-right': '右下',
      'split-left': '左側分割', 'split-right': '右側分割', full: '全畫面', hidden: '隱藏',
    },
  },
  crop: {
    title: '裁切', enable: '啟用裁切', aspectRatio: '長寬比', free: '自由', region: '裁切區域',
    reset: '重設為完整畫面', note: '輸出將裁切為所選區域',
  },
  text: {
    selectFirst: '請先選擇片段再編輯文字', segmentsSelected: '個文字片段已選取', title: '文字',
    enable: '為此片段啟用文字', mixedEnabled: '混合（部分啟用，部分停用）', content: '內容',
    placeholder: '在此輸入文字...', fontSize: '字級', position: '位置', textStyle: '文字樣式',
    weight: '字重', weights: { normal: '一般', bold: '粗體' }, align: '對齊', aligns: { left: '靠左', center: '置中', right: '靠右' },
    colors: '顏色', textColor: '文字顏色', backgroundColor: '背景顏色', backgroundStyle: '背景樣式',
    padding: '內距', borderRadius: '圓角', transition: '轉場', in: '進入', out: '退出', duration: '時長',
    transitions: { none: '無', fade: '淡入淡出', 'slide-up': '向上滑動', 'slide-down': '向下滑動', scale: '縮放' },
    positions: {
      'top-left': '左上', 'top-center': '上方置中', 'top-right': '右上', 'center-left': '左側置中', center: '置中',
      'center-right': '右側置中', 'bottom-left': '左下', 'bottom-center': '下方置中', 'bottom-right': '右下',
    },
    copyPrevious: '複製上一片段的樣式',
  },
  font: {
    label: '字型', search: '搜尋字型...', noFonts: '找不到字型', builtin: '內建字型', system: '系統字型',
    unavailable: '字型「{{name}}」可能無法正確顯示',
  },
};

const ja: PanelTexts = {
  panels: {
    tabBar: 'エディターパネル',
    tabs: {
      background: '背景', cursor: 'カーソル', crop: '切り抜き', caption: '字幕', music: '音楽',
      advanced: '詳細', segment: 'セグメント', webcam: 'Web カメラ', text: 'テキスト', zoom: 'ズーム',
    },
    hints: {
      selectVideo: '動画セグメントを選択してください', noWebcam: 'Web カメラの録画はありません',
      selectText: 'テキストセグメントを選択してください', selectZoom: 'ズームセグメントを選択してください',
    },
    advancedSettings: '詳細設定',
    mixed: '混在',
  },
  background: {
    style: 'フレーム', title: '背景', aspectRatio: 'アスペクト比', auto: '自動', padding: '余白',
    borderRadius: '角の丸み', blur: 'ぼかし', shadow: '影', customColor: 'カスタムカラー',
    types: { wallpaper: '壁紙', gradient: 'グラデーション', color: '単色', custom: 'カスタム' },
    categories: { macos: 'macOS', glassmorphism: 'ガラス', sunset: '夕焼け', windows: 'Windows' },
    custom: {
      noImage: '画像が選択されていません', missing: '選択した画像が見つかりません。もう一度選択してください。',
      optimizing: '画像を最適化中...', choose: '画像を選択', replace: '画像を変更', clear: 'クリア',
      errors: {
        fileNotReadable: 'ファイルを読み込めませんでした。', unsupportedFormat: '対応していない形式です。PNG、JPG、WEBP を使用してください。',
        decodeError: 'この画像ファイルは破損しているか、対応していません。', writeFailed: '画像を保存できませんでした。',
      },
    },
  },
  advanced: { motionBlur: 'モーションブラー', strength: '強さ', shutterAngle: 'シャッター角度', quality: '品質', samples: 'サンプル' },
  music: { title: 'BGM', enable: 'BGM を有効にする', noPresets: '利用できるプリセット音楽はありません', volume: '音量' },
  cursor: {
    title: 'カーソル', show: 'カーソルを表示', size: 'サイズ', smoothing: 'カーソルの滑らかさ',
    smoothingPresets: { off: 'オフ', low: '弱', medium: '中', high: '強' },
    clickAnimation: 'クリックアニメーション', clickAnimations: { none: 'なし', wave: '波紋', aura: 'オーラ' },
    clickSoundTitle: 'クリック音', clickSound: { none: 'なし', preset01: 'クリック 1', preset02: 'クリック 2' },
    volume: '音量', style: 'カーソルのスタイル', mode: 'モード', modes: { fixed: '固定', dynamic: 'ダイナミック', custom: 'カスタム' },
    selectPreset: 'プリセットを選択', basePreset: 'ベースプリセット', macWarning: '一部のカーソルの種類は macOS で対応していない場合があります。',
    mapping: {
      title: 'カーソルの種類の割り当て', reset: 'デフォルトに戻す', help: 'カーソルの種類ごとに表示する画像を選択します',
      default: 'デフォルト', basic: '基本スタイル', macos: 'macOS のカーソル', windows: 'Windows のカーソル',
    },
  },
  zoom: {
    selectFirst: '編集するズームセグメントを選択してください', zoomsSelected: '件のズームを選択中', target: 'ズームの対象', title: 'ズーム',
    level: 'ズーム倍率', animationType: 'アニメーションの種類', easeIn: '開始アニメーション', easeOut: '終了アニメーション',
    loading: '読み込み中...', noFrame: 'フレームなし', resetCenter: '中央に戻す', resetCursor: 'カーソル位置に戻す',
  },
  segment: {
    none: 'セグメントが選択されていません', segmentsSelected: '件のセグメントを選択中', title: 'セグメント', timeRange: '時間範囲',
    start: '開始:', end: '終了:', speed: '速度', audio: 'オーディオ', systemAudio: 'システム音声', microphone: 'マイク', muted: 'ミュート',
  },
  webcam: {
    noWebcam: 'この録画には Web カメラが含まれていません。', noWebcamHint: '録画時に Web カメラを有効にすると、ここで編集できます。',
    selectSegment: 'セグメントを選択', selectSegmentHint: '動画セグメントを選択して Web カメラの表示を設定します',
    position: '位置', style: 'スタイル', size: 'サイズ', splitRatio: '分割比率', autoResize: 'ズームに合わせて調整',
    border: '枠線', borderColor: '枠線の色', shadow: '影', opacity: '不透明度',
    layouts: {
      'pip-top-left': '左上', 'pip-top-right': '右上', 'pip-bottom-left': '左下', 'pip-bottom-right': '右下',
      'split-left': '左に分割', 'split-right': '右に分割', full: '全体', hidden: '非表示',
    },
  },
  crop: {
    title: '切り抜き', enable: '切り抜きを有効にする', aspectRatio: 'アスペクト比', free: '自由', region: '切り抜き範囲',
    reset: 'フレーム全体に戻す', note: '出力は選択した範囲で切り抜かれます',
  },
  text: {
    selectFirst: 'テキストを編集するには先にセグメントを選択してください', segmentsSelected: '件のテキストセグメントを選択中', title: 'テキスト',
    enable: 'このセグメントでテキストを有効にする', mixedEnabled: '混在（一部が有効、一部が無効）', content: '内容',
    placeholder: 'ここにテキストを入力...', fontSize: 'フォントサイズ', position: '位置', textStyle: 'テキストスタイル',
    weight: '太さ', weights: { normal: '標準', bold: '太字' }, align: '配置', aligns: { left: '左', center: '中央', right: '右' },
    colors: '色', textColor: '文字色', backgroundColor: '背景色', backgroundStyle: '背景スタイル',
    padding: '余白', borderRadius: '角の丸み', transition: 'トランジション', in: '開始', out: '終了', duration: '長さ',
    transitions: { none: 'なし', fade: 'フェード', 'slide-up': '上へスライド', 'slide-down': '下へスライド', scale: '拡大縮小' },
    positions: {
      'top-left': '左上', 'top-center': '上中央', 'top-right': '右上', 'center-left': '左中央', center: '中央',
      'center-right': '右中央', 'bottom-left': '左下', 'bottom-center': '下中央', 'bottom-right': '右下',
    },
    copyPrevious: '前のセグメントのスタイルをコピー',
  },
  font: {
    label: 'フォント', search: 'フォントを検索...', noFonts: 'フォントが見つかりません', builtin: '内蔵フォント', system: 'システムフォント',
    unavailable: 'フォント「{{name}}」は正しく表示されない可能性があります',
  },
};

const ko: PanelTexts = {
  panels: {
    tabBar: '편집기 패널',
    tabs: {
      background: '배경', cursor: '커서', crop: '자르기', caption: '자막', music: '음악',
      advanced: '고급', segment: '구간', webcam: '웹캠', text: '텍스트', zoom: '확대',
    },
    hints: { selectVideo: '동영상 구간을 선택하세요', noWebcam: '웹캠 녹화 없음', selectText: '텍스트 구간을 선택하세요', selectZoom: '확대 구간을 선택하세요' },
    advancedSettings: '고급 설정',
    mixed: '혼합',
  },
  background: {
    style: '프레임', title: '배경', aspectRatio: '화면 비율', auto: '자동', padding: '여백',
    borderRadius: '모서리 반경', blur: '흐림', shadow: '그림자', customColor: '사용자 지정 색상',
    types: { wallpaper: '배경 화면', gradient: '그라데이션', color: '단색', custom: '사용자 지정' },
    categories: { macos: 'macOS', glassmorphism: '유리', sunset: '노을', windows: 'Windows' },
    custom: {
      noImage: '선택한 이미지 없음', missing: '선택한 이미지를 찾을 수 없습니다. 다시 선택하세요.',
      optimizing: '이미지 최적화 중...', choose: '이미지 선택', replace: '이미지 바꾸기', clear: '지우기',
      errors: {
        fileNotReadable: '파일을 읽을 수 없습니다.', unsupportedFormat: '지원하지 않는 형식입니다. PNG, JPG 또는 WEBP를 사용하세요.',
        decodeError: '이미지 파일이 손상되었거나 지원하지 않는 형식입니다.', writeFailed: '이미지를 저장하지 못했습니다.',
      },
    },
  },
  advanced: { motionBlur: '모션 블러', strength: '강도', shutterAngle: '셔터 각도', quality: '품질', samples: '샘플' },
  music: { title: '배경 음악', enable: '배경 음악 사용', noPresets: '사용할 수 있는 기본 음악이 없습니다', volume: '볼륨' },
  cursor: {
    title: '커서', show: '커서 표시', size: '크기', smoothing: '커서 부드럽게',
    smoothingPresets: { off: '끔', low: '낮음', medium: '보통', high: '높음' },
    clickAnimation: '클릭 애니메이션', clickAnimations: { none: '없음', wave: '물결', aura: '오라' },
    clickSoundTitle: '클릭 소리', clickSound: { none: '없음', preset01: '클릭 1', preset02: '클릭 2' },
    volume: '볼륨', style: '커서 스타일', mode: '모드', modes: { fixed: '고정', dynamic: '동적', custom: '사용자 지정' },
    selectPreset: '프리셋 선택', basePreset: '기본 프리셋', macWarning: '일부 커서 종류는 macOS에서 지원되지 않을 수 있습니다.',
    mapping: {
      title: '커서 종류 매핑', reset: '기본값으로 재설정', help: '커서 종류마다 표시할 이미지를 선택하세요',
      default: '기본', basic: '기본 스타일', macos: 'macOS 커서', windows: 'Windows 커서',
    },
  },
  zoom: {
    selectFirst: '편집할 확대 구간을 선택하세요', zoomsSelected: '개 확대 선택됨', target: '확대 대상', title: '확대',
    level: '확대 배율', animationType: '애니메이션 종류', easeIn: '시작 애니메이션', easeOut: '종료 애니메이션',
    loading: '불러오는 중...', noFrame: '프레임 없음', resetCenter: '가운데로 재설정', resetCursor: '커서 위치로 재설정',
  },
  segment: {
    none: '선택한 구간 없음', segmentsSelected: '개 구간 선택됨', title: '구간', timeRange: '시간 범위',
    start: '시작:', end: '끝:', speed: '속도', audio: '오디오', systemAudio: '시스템 오디오', microphone: '마이크', muted: '음소거',
  },
  webcam: {
    noWebcam: '이 녹화에는 웹캠이 없습니다.', noWebcamHint: '녹화할 때 웹캠을 켜면 여기에서 편집할 수 있습니다.',
    selectSegment: '구간 선택', selectSegmentHint: '웹캠 오버레이를 설정할 동영상 구간을 선택하세요',
    position: '위치', style: '스타일', size: '크기', splitRatio: '분할 비율', autoResize: '확대에 맞춰 크기 조정',
    border: '테두리', borderColor: '테두리 색상', shadow: '그림자', opacity: '불투명도',
    layouts: {
      'pip-top-left': '왼쪽 위', 'pip-top-right': '오른쪽 위', 'pip-bottom-left': '왼쪽 아래', 'pip-bottom-right': '오른쪽 아래',
      'split-left': '왼쪽 분할', 'split-right': '오른쪽 분할', full: '전체', hidden: '숨김',
    },
  },
  crop: {
    title: '자르기', enable: '자르기 사용', aspectRatio: '화면 비율', free: '자유', region: '자르기 영역',
    reset: '전체 화면으로 재설정', note: '출력은 선택한 영역으로 잘립니다',
  },
  text: {
    selectFirst: '텍스트를 편집하려면 먼저 구간을 선택하세요', segmentsSelected: '개 텍스트 구간 선택됨', title: '텍스트',
    enable: '이 구간에 텍스트 사용', mixedEnabled: '혼합 (일부 사용, 일부 사용 안 함)', content: '내용',
    placeholder: '여기에 텍스트 입력...', fontSize: '글꼴 크기', position: '위치', textStyle: '텍스트 스타일',
    weight: '굵기', weights: { normal: '보통', bold: '굵게' }, align: '정렬', aligns: { left: '왼쪽', center: '가운데', right: '오른쪽' },
    colors: '색상', textColor: '텍스트 색상', backgroundColor: '배경 색상', backgroundStyle: '배경 스타일',
    padding: '안쪽 여백', borderRadius: '모서리 반경', transition: '전환', in: '시작', out: '끝', duration: '길이',
    transitions: { none: '없음', fade: '페이드', 'slide-up': '위로 밀기', 'slide-down': '아래로 밀기', scale: '크기 조절' },
    positions: {
      'top-left': '왼쪽 위', 'top-center': '위 가운데', 'top-right': '오른쪽 위', 'center-left': '왼쪽 가운데', center: '가운데',
      'center-right': '오른쪽 가운데', 'bottom-left': '왼쪽 아래', 'bottom-center': '아래 가운데', 'bottom-right': '오른쪽 아래',
    },
    copyPrevious: '이전 구간 스타일 복사',
  },
  font: {
    label: '글꼴', search: '글꼴 검색...', noFonts: '글꼴을 찾을 수 없음', builtin: '기본 제공 글꼴', system: '시스템 글꼴',
    unavailable: '"{{name}}" 글꼴이 제대로 표시되지 않을 수 있습니다',
  },
};

export const panelTextsEastAsian: Readonly<Record<string, PanelTexts>> = { zh, 'zh-TW': zhTW, ja, ko };
