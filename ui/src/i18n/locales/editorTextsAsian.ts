// The editor window's texts in Chinese, Japanese, Korean, Thai and Vietnamese
// (see editorTexts.ts).
import type { EditorTexts } from './editorTextsShape';

const zh: EditorTexts = {
  errors: { loadFailed: '视频加载失败', videoUnplayable: '此录制的视频无法播放。文件可能已损坏或未完整保存。', cursorDataUnreadable: '此录制的光标数据已损坏，无法读取。文件可能已被修改或未完整保存。' },
  undo: { label: '撤销', mac: '撤销 (⌘Z)', windows: '撤销 (Ctrl+Z)' },
  redo: { label: '重做', mac: '重做 (⇧⌘Z)', windows: '重做 (Ctrl+Shift+Z)' },
  reset: '重置',
  resetConfirm: { title: '重置所有编辑', description: '所有编辑设置将恢复为默认值。此操作无法撤销。' },
  exportVideo: '导出视频',
  closeWindow: '关闭',
  preview: { togglePlayPause: '播放或暂停预览' },
  controls: { play: '播放', pause: '暂停' },
  timeline: {
    splitVideo: '分割视频', selectedCount: '已选择 {{count}} 个', delete: '删除', splitAtCursor: '在光标处分割',
    splitAtPlayhead: '在播放头处分割', duplicate: '复制', empty: '空', restore: '恢复', removeGap: '移除空隙',
    noSpaceForSegment: '空间不足，无法添加片段',
  },
  zoom: { connectedTooltip: '这些缩放已相连，会直接过渡，不会回到默认缩放级别' },
  notices: {
    unreadable: '无法读取此项目已保存的编辑。为保持文件原样，现在所做的更改将不会保存。',
    setAsideFailed: '此项目已保存的编辑已损坏，且无法移到一旁。现在所做的更改将不会保存。',
    saveFailed: '最近的更改未能保存。下次更改时会再次保存。',
    soundUnavailable: '无法启动声音，预览将以无声方式播放。请检查电脑的声音输出，然后再次点击播放。',
    playbackFailed: '无法播放：视频没有开始。请再次点击播放；如果仍然失败，请重新打开编辑器。',
  },
  unsavedClose: { title: '不保存就关闭？', description: '最近的更改未能保存。如果现在关闭编辑器，这些更改将会丢失。', keep: '继续编辑', close: '仍然关闭' },
};

const zhTW: EditorTexts = {
  errors: { loadFailed: '影片載入失敗', videoUnplayable: '此錄製的影片無法播放。檔案可能已損毀或未完整儲存。', cursorDataUnreadable: '此錄製的游標資料已損毀，無法讀取。檔案可能已被修改或未完整儲存。' },
  undo: { label: '復原', mac: '復原 (⌘Z)', windows: '復原 (Ctrl+Z)' },
  redo: { label: '重做', mac: '重做 (⇧⌘Z)', windows: '重做 (Ctrl+Shift+Z)' },
  reset: '重設',
  resetConfirm: { title: '重設所有編輯', description: '所有編輯設定將還原為預設值。此操作無法復原。' },
  exportVideo: '匯出影片',
  closeWindow: '關閉',
  preview: { togglePlayPause: '播放或暫停預覽' },
  controls: { play: '播放', pause: '暫停' },
  timeline: {
    splitVideo: '分割影片', selectedCount: '已選取 {{count}} 個', delete: '刪除', splitAtCursor: '在游標處分割',
    splitAtPlayhead: '在播放頭處分割', duplicate: '複製', empty: '空白', restore: '還原', removeGap: '移除空隙',
    noSpaceForSegment: '空間不足，無法新增片段',
  },
  zoom: { connectedTooltip: '這些縮放已相連，會直接轉換，不會回到預設縮放等級' },
  notices: {
    unreadable: '無法讀取此專案已儲存的編輯。為保持檔案原樣，現在所做的變更將不會儲存。',
    setAsideFailed: '此專案已儲存的編輯已損毀，且無法移到一旁。現在所做的變更將不會儲存。',
    saveFailed: '最近的變更未能儲存。下次變更時會再次儲存。',
    soundUnavailable: '無法啟動聲音，預覽將以無聲方式播放。請檢查電腦的聲音輸出，然後再次點選播放。',
    playbackFailed: '無法播放：影片沒有開始。請再次點選播放；如果仍然失敗，請重新開啟編輯器。',
  },
  unsavedClose: { title: '不儲存就關閉？', description: '最近的變更未能儲存。如果現在關閉編輯器，這些變更將會遺失。', keep: '繼續編輯', close: '仍然關閉' },
};

const ja: EditorTexts = {
  errors: { loadFailed: '動画を読み込めませんでした', videoUnplayable: 'この録画の動画は再生できません。ファイルが破損しているか、完全に保存されていない可能性があります。', cursorDataUnreadable: 'この録画のカーソルデータが破損していて読み込めません。ファイルが変更されたか、完全に保存されていない可能性があります。' },
  undo: { label: '元に戻す', mac: '元に戻す (⌘Z)', windows: '元に戻す (Ctrl+Z)' },
  redo: { label: 'やり直す', mac: 'やり直す (⇧⌘Z)', windows: 'やり直す (Ctrl+Shift+Z)' },
  reset: 'リセット',
  resetConfirm: { title: 'すべての編集をリセット', description: 'すべての編集設定がデフォルトに戻ります。この操作は元に戻せません。' },
  exportVideo: '動画を書き出す',
  closeWindow: '閉じる',
  preview: { togglePlayPause: 'プレビューを再生または一時停止' },
  controls: { play: '再生', pause: '一時停止' },
  timeline: {
    splitVideo: '動画を分割', selectedCount: '{{count}} 件を選択中', delete: '削除', splitAtCursor: 'カーソル位置で分割',
    splitAtPlayhead: '再生ヘッドで分割', duplicate: '複製', empty: '空', restore: '復元', removeGap: '空白を削除',
    noSpaceForSegment: 'セグメントを追加する空きがありません',
  },
  zoom: { connectedTooltip: 'これらのズームはつながっており、デフォルトの倍率に戻らずにそのまま切り替わります' },
  notices: {
    unreadable: 'このプロジェクトの保存済みの編集を読み込めませんでした。ファイルをそのまま残すため、これからの変更は保存されません。',
    setAsideFailed: 'このプロジェクトの保存済みの編集が破損しており、退避できませんでした。これからの変更は保存されません。',
    saveFailed: '最新の変更を保存できませんでした。次に変更したときに改めて保存されます。',
    soundUnavailable: '音声を開始できなかったため、プレビューは音声なしで再生されます。コンピューターの音声出力を確認してから、もう一度再生を押してください。',
    playbackFailed: '再生できませんでした：動画が開始されませんでした。もう一度再生を押してください。失敗が続く場合は、エディターを開き直してください。',
  },
  unsavedClose: { title: '保存せずに閉じますか？', description: '最新の変更を保存できませんでした。今エディターを閉じると、変更は失われます。', keep: '編集を続ける', close: '閉じる' },
};

const ko: EditorTexts = {
  errors: { loadFailed: '동영상을 불러오지 못했습니다', videoUnplayable: '이 녹화의 동영상을 재생할 수 없습니다. 파일이 손상되었거나 완전히 저장되지 않았을 수 있습니다.', cursorDataUnreadable: '이 녹화의 커서 데이터가 손상되어 읽을 수 없습니다. 파일이 변경되었거나 완전히 저장되지 않았을 수 있습니다.' },
  undo: { label: '실행 취소', mac: '실행 취소 (⌘Z)', windows: '실행 취소 (Ctrl+Z)' },
  redo: { label: '다시 실행', mac: '다시 실행 (⇧⌘Z)', windows: '다시 실행 (Ctrl+Shift+Z)' },
  reset: '초기화',
  resetConfirm: { title: '모든 편집 초기화', description: '모든 편집 설정이 기본값으로 돌아갑니다. 이 작업은 되돌릴 수 없습니다.' },
  exportVideo: '동영상 내보내기',
  closeWindow: '닫기',
  preview: { togglePlayPause: '미리보기 재생 또는 일시 정지' },
  controls: { play: '재생', pause: '일시 정지' },
  timeline: {
    splitVideo: '동영상 분할', selectedCount: '{{count}}개 선택됨', delete: '삭제', splitAtCursor: '커서 위치에서 분할',
    splitAtPlayhead: '재생 헤드에서 분할', duplicate: '복제', empty: '비어 있음', restore: '복원', removeGap: '빈 공간 제거',
    noSpaceForSegment: '구간을 추가할 공간이 부족합니다',
  },
  zoom: { connectedTooltip: '이 확대 구간들은 연결되어 있어 기본 배율로 돌아가지 않고 바로 전환됩니다' },
  notices: {
    unreadable: '이 프로젝트에 저장된 편집을 읽을 수 없습니다. 파일을 그대로 두기 위해 지금부터의 변경 사항은 저장되지 않습니다.',
    setAsideFailed: '이 프로젝트에 저장된 편집이 손상되어 따로 옮길 수 없었습니다. 지금부터의 변경 사항은 저장되지 않습니다.',
    saveFailed: '최근 변경 사항을 저장하지 못했습니다. 다음에 변경할 때 다시 저장됩니다.',
    soundUnavailable: '소리를 시작할 수 없어 미리보기가 소리 없이 재생됩니다. 컴퓨터의 소리 출력을 확인한 다음 재생을 다시 누르세요.',
    playbackFailed: '재생할 수 없습니다: 동영상이 시작되지 않았습니다. 재생을 다시 누르세요. 계속 실패하면 편집기를 다시 여세요.',
  },
  unsavedClose: { title: '저장하지 않고 닫을까요?', description: '최근 변경 사항을 저장하지 못했습니다. 지금 편집기를 닫으면 변경 사항이 사라집니다.', keep: '계속 편집', close: '그래도 닫기' },
};

const th: EditorTexts = {
  errors: { loadFailed: 'โหลดวิดีโอไม่สำเร็จ', videoUnplayable: 'ไม่สามารถเล่นวิดีโอของการบันทึกนี้ได้ ไฟล์อาจเสียหายหรือบันทึกไม่ครบ', cursorDataUnreadable: 'ข้อมูลเคอร์เซอร์ของการบันทึกนี้เสียหายและอ่านไม่ได้ ไฟล์อาจถูกแก้ไขหรือบันทึกไม่ครบ' },
  undo: { label: 'เลิกทำ', mac: 'เลิกทำ (⌘Z)', windows: 'เลิกทำ (Ctrl+Z)' },
  redo: { label: 'ทำซ้ำ', mac: 'ทำซ้ำ (⇧⌘Z)', windows: 'ทำซ้ำ (Ctrl+Shift+Z)' },
  reset: 'รีเซ็ต',
  resetConfirm: { title: 'รีเซ็ตการแก้ไขทั้งหมด', description: 'การตั้งค่าการแก้ไขทั้งหมดจะกลับเป็นค่าเริ่มต้น การกระทำนี้ไม่สามารถย้อนกลับได้' },
  exportVideo: 'ส่งออกวิดีโอ',
  closeWindow: 'ปิด',
  preview: { togglePlayPause: 'เล่นหรือหยุดตัวอย่างชั่วคราว' },
  controls: { play: 'เล่น', pause: 'หยุดชั่วคราว' },
  timeline: {
    splitVideo: 'แยกวิดีโอ', selectedCount: 'เลือกแล้ว {{count}} รายการ', delete: 'ลบ', splitAtCursor: 'แยกที่เคอร์เซอร์',
    splitAtPlayhead: 'แยกที่หัวเล่น', duplicate: 'ทำสำเนา', empty: 'ว่าง', restore: 'คืนค่า', removeGap: 'ลบช่องว่าง',
    noSpaceForSegment: 'มีพื้นที่ไม่พอสำหรับเพิ่มช่วง',
  },
  zoom: { connectedTooltip: 'ซูมเหล่านี้เชื่อมกันอยู่และจะเปลี่ยนต่อกันทันทีโดยไม่กลับไปที่ระดับซูมเริ่มต้น' },
  notices: {
    unreadable: 'อ่านการแก้ไขที่บันทึกไว้ของโปรเจกต์นี้ไม่ได้ การเปลี่ยนแปลงต่อจากนี้จะไม่ถูกบันทึก เพื่อให้ไฟล์คงเดิม',
    setAsideFailed: 'การแก้ไขที่บันทึกไว้ของโปรเจกต์นี้เสียหายและย้ายออกไม่ได้ การเปลี่ยนแปลงต่อจากนี้จะไม่ถูกบันทึก',
    saveFailed: 'บันทึกการเปลี่ยนแปลงล่าสุดไม่สำเร็จ จะบันทึกอีกครั้งเมื่อคุณแก้ไขครั้งถัดไป',
    soundUnavailable: 'เริ่มเสียงไม่ได้ ตัวอย่างจึงเล่นโดยไม่มีเสียง ตรวจสอบการส่งเสียงออกของคอมพิวเตอร์ แล้วกดเล่นอีกครั้ง',
    playbackFailed: 'เล่นไม่ได้: วิดีโอไม่เริ่ม กดเล่นอีกครั้ง หากยังไม่สำเร็จ ให้เปิดตัวแก้ไขใหม่',
  },
  unsavedClose: { title: 'ปิดโดยไม่บันทึกหรือไม่?', description: 'บันทึกการเปลี่ยนแปลงล่าสุดไม่สำเร็จ หากปิดตัวแก้ไขตอนนี้ การเปลี่ยนแปลงจะหายไป', keep: 'แก้ไขต่อ', close: 'ปิดเลย' },
};

const vi: EditorTexts = {
  errors: { loadFailed: 'Không tải được video', videoUnplayable: 'Không phát được video của bản ghi này. Tệp có thể bị hỏng hoặc chưa được lưu đầy đủ.', cursorDataUnreadable: 'Dữ liệu con trỏ của bản ghi này bị hỏng và không đọc được. Tệp có thể đã bị thay đổi hoặc chưa được lưu đầy đủ.' },
  undo: { label: 'Hoàn tác', mac: 'Hoàn tác (⌘Z)', windows: 'Hoàn tác (Ctrl+Z)' },
  redo: { label: 'Làm lại', mac: 'Làm lại (⇧⌘Z)', windows: 'Làm lại (Ctrl+Shift+Z)' },
  reset: 'Đặt lại',
  resetConfirm: { title: 'Đặt lại mọi chỉnh sửa', description: 'Mọi cài đặt chỉnh sửa sẽ về mặc định. Không thể hoàn tác thao tác này.' },
  exportVideo: 'Xuất video',
  closeWindow: 'Đóng',
  preview: { togglePlayPause: 'Phát hoặc tạm dừng bản xem trước' },
  controls: { play: 'Phát', pause: 'Tạm dừng' },
  timeline: {
    splitVideo: 'Chia video', selectedCount: 'Đã chọn {{count}}', delete: 'Xóa', splitAtCursor: 'Chia tại con trỏ',
    splitAtPlayhead: 'Chia tại đầu phát', duplicate: 'Nhân bản', empty: 'Trống', restore: 'Khôi phục', removeGap: 'Xóa khoảng trống',
    noSpaceForSegment: 'Không đủ chỗ để thêm đoạn',
  },
  zoom: { connectedTooltip: 'Các đoạn thu phóng này được nối với nhau và chuyển thẳng sang nhau mà không trở về mức mặc định' },
  notices: {
    unreadable: 'Không đọc được các chỉnh sửa đã lưu của dự án này. Thay đổi từ giờ sẽ không được lưu để tệp giữ nguyên.',
    setAsideFailed: 'Các chỉnh sửa đã lưu của dự án này bị hỏng và không thể để riêng ra. Thay đổi từ giờ sẽ không được lưu.',
    saveFailed: 'Không lưu được các thay đổi gần nhất. Chúng sẽ được lưu lại ở lần thay đổi tiếp theo.',
    soundUnavailable: 'Không thể bật âm thanh nên bản xem trước phát không có tiếng. Hãy kiểm tra đầu ra âm thanh của máy tính rồi nhấn Phát lại.',
    playbackFailed: 'Không phát được: video không bắt đầu. Hãy nhấn Phát lại; nếu vẫn không được, hãy mở lại trình chỉnh sửa.',
  },
  unsavedClose: { title: 'Đóng mà không lưu?', description: 'Không lưu được các thay đổi gần nhất. Nếu đóng trình chỉnh sửa bây giờ, chúng sẽ bị mất.', keep: 'Tiếp tục chỉnh sửa', close: 'Vẫn đóng' },
};

export const editorTextsAsian: Readonly<Record<string, EditorTexts>> = { zh, 'zh-TW': zhTW, ja, ko, th, vi };
