// The side panels' texts in Thai and Vietnamese (see panelTexts.ts).
import type { PanelTexts } from './panelTextsEnglish';

const th: PanelTexts = {
  panels: {
    tabBar: 'แผงตัวแก้ไข',
    tabs: {
      background: 'พื้นหลัง', cursor: 'เคอร์เซอร์', crop: 'ครอบตัด', caption: 'คำบรรยาย', music: 'เพลง',
      advanced: 'ขั้นสูง', segment: 'ช่วง', webcam: 'เว็บแคม', text: 'ข้อความ', zoom: 'ซูม',
    },
    hints: { selectVideo: 'เลือกช่วงวิดีโอ', noWebcam: 'ไม่มีการบันทึกเว็บแคม', selectText: 'เลือกช่วงข้อความ', selectZoom: 'เลือกช่วงซูม' },
    advancedSettings: 'การตั้งค่าขั้นสูง',
    mixed: 'หลากหลาย',
  },
  background: {
    style: 'กรอบ', title: 'พื้นหลัง', aspectRatio: 'อัตราส่วนภาพ', auto: 'อัตโนมัติ', padding: 'ระยะขอบ',
    borderRadius: 'ความโค้งมุม', blur: 'เบลอ', shadow: 'เงา', customColor: 'สีที่กำหนดเอง',
    types: { wallpaper: 'วอลเปเปอร์', gradient: 'ไล่สี', color: 'สี', custom: 'กำหนดเอง' },
    categories: { macos: 'macOS', glassmorphism: 'กระจก', sunset: 'พระอาทิตย์ตก', windows: 'Windows' },
    custom: {
      noImage: 'ยังไม่ได้เลือกรูปภาพ', missing: 'ไม่พบรูปภาพที่เลือก โปรดเลือกใหม่',
      optimizing: 'กำลังปรับรูปภาพ...', choose: 'เลือกรูปภาพ', replace: 'เปลี่ยนรูปภาพ', clear: 'ล้าง',
      errors: {
        fileNotReadable: 'อ่านไฟล์ไม่ได้', unsupportedFormat: 'ไม่รองรับรูปแบบนี้ ใช้ PNG, JPG หรือ WEBP',
        decodeError: 'ไฟล์รูปภาพนี้เสียหายหรือไม่รองรับ', writeFailed: 'บันทึกรูปภาพไม่สำเร็จ',
      },
    },
  },
  advanced: { motionBlur: 'โมชันเบลอ', strength: 'ความแรง', shutterAngle: 'มุมชัตเตอร์', quality: 'คุณภาพ', samples: 'ตัวอย่าง' },
  music: { title: 'เพลงพื้นหลัง', enable: 'เปิดเพลงพื้นหลัง', noPresets: 'ไม่มีเพลงสำเร็จรูป', volume: 'ระดับเสียง' },
  cursor: {
    title: 'เคอร์เซอร์', show: 'แสดงเคอร์เซอร์', size: 'ขนาด', smoothing: 'ความลื่นของเคอร์เซอร์',
    smoothingPresets: { off: 'ปิด', low: 'ต่ำ', medium: 'กลาง', high: 'สูง' },
    clickAnimation: 'แอนิเมชันการคลิก', clickAnimations: { none: 'ไม่มี', wave: 'คลื่น', aura: 'ออร่า' },
    clickSoundTitle: 'เสียงคลิก', clickSound: { none: 'ไม่มี', preset01: 'คลิก 1', preset02: 'คลิก 2' },
    volume: 'ระดับเสียง', style: 'สไตล์เคอร์เซอร์', mode: 'โหมด', modes: { fixed: 'คงที่', dynamic: 'ไดนามิก', custom: 'กำหนดเอง' },
    selectPreset: 'เลือกพรีเซ็ต', basePreset: 'พรีเซ็ตพื้นฐาน', macWarning: 'เคอร์เซอร์บางประเภทอาจไม่รองรับบน macOS',
    mapping: {
      title: 'การจับคู่ประเภทเคอร์เซอร์', reset: 'คืนค่าเริ่มต้น', help: 'เลือกรูปที่จะแสดงสำหรับเคอร์เซอร์แต่ละประเภท',
      default: 'ค่าเริ่มต้น', basic: 'สไตล์พื้นฐาน', macos: 'เคอร์เซอร์ macOS', windows: 'เคอร์เซอร์ Windows',
    },
  },
  zoom: {
    selectFirst: 'เลือกช่วงซูมที่จะแก้ไข', zoomsSelected: 'ซูมที่เลือก', target: 'เป้าหมายการซูม', title: 'ซูม',
    level: 'ระดับการซูม', animationType: 'ประเภทแอนิเมชัน', easeIn: 'แอนิเมชันเริ่ม', easeOut: 'แอนิเมชันจบ',
    loading: 'กำลังโหลด...', noFrame: 'ไม่มีเฟรม', resetCenter: 'กลับไปตรงกลาง', resetCursor: 'ไปที่ตำแหน่งเคอร์เซอร์',
  },
  segment: {
    none: 'ยังไม่ได้เลือกช่วง', segmentsSelected: 'ช่วงที่เลือก', title: 'ช่วง', timeRange: 'ช่วงเวลา',
    start: 'เริ่ม:', end: 'สิ้นสุด:', speed: 'ความเร็ว', audio: 'เสียง', systemAudio: 'เสียงระบบ', microphone: 'ไมโครโฟน', muted: 'ปิดเสียง',
  },
  webcam: {
    noWebcam: 'การบันทึกนี้ไม่มีเว็บแคม', noWebcamHint: 'เปิดเว็บแคมขณะบันทึกเพื่อแก้ไขที่นี่',
    selectSegment: 'เลือกช่วง', selectSegmentHint: 'เลือกช่วงวิดีโอเพื่อตั้งค่าภาพเว็บแคม',
    position: 'ตำแหน่ง', style: 'สไตล์', size: 'ขนาด', splitRatio: 'สัดส่วนการแบ่ง', autoResize: 'ปรับขนาดตามการซูม',
    border: 'เส้นขอบ', borderColor: 'สีเส้นขอบ', shadow: 'เงา', opacity: 'ความทึบ',
    layouts: {
      'pip-top-left': 'ซ้ายบน', 'pip-top-right': 'ขวาบน', 'pip-bottom-left': 'ซ้ายล่าง', 'pip-bottom-right': 'ขวาล่าง',
      'split-left': 'แบ่งซ้าย', 'split-right': 'แบ่งขวา', full: 'เต็มจอ', hidden: 'ซ่อน',
    },
  },
  crop: {
    title: 'ครอบตัด', enable: 'เปิดการครอบตัด', aspectRatio: 'อัตราส่วนภาพ', free: 'อิสระ', region: 'พื้นที่ครอบตัด',
    reset: 'กลับเป็นเต็มเฟรม', note: 'วิดีโอจะถูกครอบตัดตามพื้นที่ที่เลือก',
  },
  text: {
    selectFirst: 'เลือกช่วงก่อนเพื่อแก้ไขข้อความ', segmentsSelected: 'ช่วงข้อความที่เลือก', title: 'ข้อความ',
    enable: 'เปิดข้อความสำหรับช่วงนี้', mixedEnabled: 'หลากหลาย (บางช่วงเปิด บางช่วงปิด)', content: 'เนื้อหา',
    placeholder: 'พิมพ์ข้อความที่นี่...', fontSize: 'ขนาดตัวอักษร', position: 'ตำแหน่ง', textStyle: 'สไตล์ข้อความ',
    weight: 'น้ำหนัก', weights: { normal: 'ปกติ', bold: 'ตัวหนา' }, align: 'การจัดแนว', aligns: { left: 'ซ้าย', center: 'กึ่งกลาง', right: 'ขวา' },
    colors: 'สี', textColor: 'สีข้อความ', backgroundColor: 'สีพื้นหลัง', backgroundStyle: 'สไตล์พื้นหลัง',
    padding: 'ระยะขอบใน', borderRadius: 'ความโค้งมุม', transition: 'การเปลี่ยนฉาก', in: 'เข้า', out: 'ออก', duration: 'ระยะเวลา',
    transitions: { none: 'ไม่มี', fade: 'จางเข้า-ออก', 'slide-up': 'เลื่อนขึ้น', 'slide-down': 'เลื่อนลง', scale: 'ย่อ-ขยาย' },
    positions: {
      'top-left': 'ซ้ายบน', 'top-center': 'กลางบน', 'top-right': 'ขวาบน', 'center-left': 'ซ้ายกลาง', center: 'กึ่งกลาง',
      'center-right': 'ขวากลาง', 'bottom-left': 'ซ้ายล่าง', 'bottom-center': 'กลางล่าง', 'bottom-right': 'ขวาล่าง',
    },
    copyPrevious: 'คัดลอกสไตล์จากช่วงก่อนหน้า',
  },
  font: {
    label: 'ฟอนต์', search: 'ค้นหาฟอนต์...', noFonts: 'ไม่พบฟอนต์', builtin: 'ฟอนต์ในตัว', system: 'ฟอนต์ของระบบ',
    unavailable: 'ฟอนต์ "{{name}}" อาจแสดงผลไม่ถูกต้อง',
  },
};

const vi: PanelTexts = {
  panels: {
    tabBar: 'Bảng của trình chỉnh sửa',
    tabs: {
      background: 'Nền', cursor: 'Con trỏ', crop: 'Cắt khung', caption: 'Phụ đề', music: 'Nhạc',
      advanced: 'Nâng cao', segment: 'Đoạn', webcam: 'Webcam', text: 'Chữ', zoom: 'Thu phóng',
    },
    hints: {
      selectVideo: 'Chọn một đoạn video', noWebcam: 'Không có bản ghi webcam',
      selectText: 'Chọn một đoạn chữ', selectZoom: 'Chọn một đoạn thu phóng',
    },
    advancedSettings: 'Cài đặt nâng cao',
    mixed: 'Khác nhau',
  },
  background: {
    style: 'Khung', title: 'Nền', aspectRatio: 'Tỷ lệ khung hình', auto: 'Tự động', padding: 'Lề',
    borderRadius: 'Bo góc', blur: 'Làm mờ', shadow: 'Đổ bóng', customColor: 'Màu tùy chỉnh',
    types: { wallpaper: 'Hình nền', gradient: 'Chuyển sắc', color: 'Màu', custom: 'Tùy chỉnh' },
    categories: { macos: 'macOS', glassmorphism: 'Kính mờ', sunset: 'Hoàng hôn', windows: 'Windows' },
    custom: {
      noImage: 'Chưa chọn ảnh', missing: 'Không tìm thấy ảnh đã chọn. Vui lòng chọn lại.',
      optimizing: 'Đang tối ưu ảnh...', choose: 'Chọn ảnh', replace: 'Thay ảnh', clear: 'Xóa',
      errors: {
        fileNotReadable: 'Không đọc được tệp.', unsupportedFormat: 'Định dạng không được hỗ trợ. Hãy dùng PNG, JPG hoặc WEBP.',
        decodeError: 'Tệp ảnh này bị hỏng hoặc không được hỗ trợ.', writeFailed: 'Không lưu được ảnh.',
      },
    },
  },
  advanced: { motionBlur: 'Nhòe chuyển động', strength: 'Cường độ', shutterAngle: 'Góc màn trập', quality: 'Chất lượng', samples: 'mẫu' },
  music: { title: 'Nhạc nền', enable: 'Bật nhạc nền', noPresets: 'Không có nhạc mẫu', volume: 'Âm lượng' },
  cursor: {
    title: 'Con trỏ', show: 'Hiện con trỏ', size: 'Kích thước', smoothing: 'Làm mượt con trỏ',
    smoothingPresets: { off: 'Tắt', low: 'Thấp', medium: 'Vừa', high: 'Cao' },
    clickAnimation: 'Hiệu ứng nhấp', clickAnimations: { none: 'Không', wave: 'Sóng', aura: 'Hào quang' },
    clickSoundTitle: 'Âm thanh nhấp', clickSound: { none: 'Không', preset01: 'Nhấp 1', preset02: 'Nhấp 2' },
    volume: 'Âm lượng', style: 'Kiểu con trỏ', mode: 'Chế độ', modes: { fixed: 'Cố định', dynamic: 'Động', custom: 'Tùy chỉnh' },
    selectPreset: 'Chọn mẫu', basePreset: 'Mẫu gốc', macWarning: 'Một số loại con trỏ có thể không được hỗ trợ trên macOS.',
    mapping: {
      title: 'Gán loại con trỏ', reset: 'Đặt lại mặc định', help: 'Chọn ảnh hiển thị cho từng loại con trỏ',
      default: 'Mặc định', basic: 'Kiểu cơ bản', macos: 'Con trỏ macOS', windows: 'Con trỏ Windows',
    },
  },
  zoom: {
    selectFirst: 'Chọn một đoạn thu phóng để chỉnh sửa', zoomsSelected: 'đoạn thu phóng đã chọn', target: 'Điểm thu phóng', title: 'Thu phóng',
    level: 'Mức thu phóng', animationType: 'Kiểu chuyển động', easeIn: 'Chuyển động đầu', easeOut: 'Chuyển động cuối',
    loading: 'Đang tải...', noFrame: 'Không có khung hình', resetCenter: 'Về giữa', resetCursor: 'Về vị trí con trỏ',
  },
  segment: {
    none: 'Chưa chọn đoạn nào', segmentsSelected: 'đoạn đã chọn', title: 'Đoạn', timeRange: 'Khoảng thời gian',
    start: 'Bắt đầu:', end: 'Kết thúc:', speed: 'Tốc độ', audio: 'Âm thanh', systemAudio: 'Âm thanh hệ thống', microphone: 'Micrô', muted: 'Tắt tiếng',
  },
  webcam: {
    noWebcam: 'Bản ghi này không có webcam.', noWebcamHint: 'Bật webcam khi ghi để chỉnh sửa tại đây.',
    selectSegment: 'Chọn một đoạn', selectSegmentHint: 'Chọn một đoạn video để cài đặt lớp webcam',
    position: 'Vị trí', style: 'Kiểu', size: 'Kích thước', splitRatio: 'Tỷ lệ chia', autoResize: 'Tự đổi cỡ theo thu phóng',
    border: 'Viền', borderColor: 'Màu viền', shadow: 'Đổ bóng', opacity: 'Độ mờ đục',
    layouts: {
      'pip-top-left': 'Trên trái', 'pip-top-right': 'Trên phải', 'pip-bottom-left': 'Dưới trái', 'pip-bottom-right': 'Dưới phải',
      'split-left': 'Chia bên trái', 'split-right': 'Chia bên phải', full: 'Toàn khung', hidden: 'Ẩn',
    },
  },
  crop: {
    title: 'Cắt khung', enable: 'Bật cắt khung', aspectRatio: 'Tỷ lệ khung hình', free: 'Tự do', region: 'Vùng cắt',
    reset: 'Về toàn khung hình', note: 'Video sẽ được cắt theo vùng đã chọn',
  },
  text: {
    selectFirst: 'Hãy chọn một đoạn trước để sửa chữ', segmentsSelected: 'đoạn chữ đã chọn', title: 'Chữ',
    enable: 'Bật chữ cho đoạn này', mixedEnabled: 'Khác nhau (có đoạn bật, có đoạn tắt)', content: 'Nội dung',
    placeholder: 'Nhập chữ tại đây...', fontSize: 'Cỡ chữ', position: 'Vị trí', textStyle: 'Kiểu chữ',
    weight: 'Độ đậm', weights: { normal: 'Thường', bold: 'Đậm' }, align: 'Căn lề', aligns: { left: 'Trái', center: 'Giữa', right: 'Phải' },
    colors: 'Màu sắc', textColor: 'Màu chữ', backgroundColor: 'Màu nền', backgroundStyle: 'Kiểu nền',
    padding: 'Lề trong', borderRadius: 'Bo góc', transition: 'Chuyển cảnh', in: 'Vào', out: 'Ra', duration: 'Thời lượng',
    transitions: { none: 'Không', fade: 'Mờ dần', 'slide-up': 'Trượt lên', 'slide-down': 'Trượt xuống', scale: 'Phóng to' },
    positions: {
      'top-left': 'Trên trái', 'top-center': 'Trên giữa', 'top-right': 'Trên phải', 'center-left': 'Giữa trái', center: 'Chính giữa',
      'center-right': 'Giữa phải', 'bottom-left': 'Dưới trái', 'bottom-center': 'Dưới giữa', 'bottom-right': 'Dưới phải',
    },
    copyPrevious: 'Sao chép kiểu của đoạn trước',
  },
  font: {
    label: 'Phông chữ', search: 'Tìm phông chữ...', noFonts: 'Không tìm thấy phông chữ', builtin: 'Phông có sẵn', system: 'Phông hệ thống',
    unavailable: 'Phông "{{name}}" có thể hiển thị không đúng',
  },
};

export const panelTextsSoutheastAsian: Readonly<Record<string, PanelTexts>> = { th, vi };
