// The export dialog's texts in Chinese, Japanese, Korean, Thai and Vietnamese
// (see exportTexts.ts).
import type { ExportTexts } from './exportTextsShape';

const zh: ExportTexts = {
  title: '导出视频',
  format: '格式',
  resolution: '分辨率',
  fpsUnit: '{{fps}} fps',
  frameRate: '帧率',
  compressVideo: { title: '优化文件大小', description: '额外生成一个无损压缩的文件', progress: '正在优化文件大小...' },
  estimatedSize: '预计大小',
  estimatedTime: '预计时间',
  units: { seconds: '约 {{n}} 秒', minutes: '约 {{n}} 分钟', hours: '约 {{n}} 小时' },
  gif: { longVideoWarning: '超过 30 秒的 GIF 文件会非常大。长视频更适合导出为 MP4。', progress: '正在生成 GIF...' },
  exportVideo: '导出',
  cancelExport: '取消导出',
  failed: '导出未完成',
  motionBlurDisabled: '由于图形上下文丢失，导出期间已关闭动态模糊。',
  progress: {
    finalizing: '正在完成...',
    elapsed: '已用时间',
    encoding: '正在渲染画面...',
    tips: {
      tip1: '缩放片段能把目光引向重点：可在时间轴上添加。',
      tip2: '导出完成前请保持编辑器打开。',
      tip3: '剪掉的部分和空隙会按预览中的样子导出。',
      tip4: 'GIF 最好保持简短；较长的视频适合 MP4。',
      tip5: '点击音效和音乐会混入导出的文件。',
    },
  },
};

const zhTW: ExportTexts = {
  title: '匯出影片',
  format: '格式',
  resolution: '解析度',
  fpsUnit: '{{fps}} fps',
  frameRate: '影格率',
  compressVideo: { title: '最佳化檔案大小', description: '另外產生一個無損壓縮的檔案', progress: '正在最佳化檔案大小...' },
  estimatedSize: '預估大小',
  estimatedTime: '預估時間',
  units: { seconds: '約 {{n}} 秒', minutes: '約 {{n}} 分鐘', hours: '約 {{n}} 小時' },
  gif: { longVideoWarning: '超過 30 秒的 GIF 檔案會非常大。長影片較適合匯出為 MP4。', progress: '正在產生 GIF...' },
  exportVideo: '匯出',
  cancelExport: '取消匯出',
  failed: '匯出未完成',
  motionBlurDisabled: '由於圖形內容遺失，匯出期間已關閉動態模糊。',
  progress: {
    finalizing: '正在完成...',
    elapsed: '已用時間',
    encoding: '正在算繪畫面...',
    tips: {
      tip1: '縮放片段能把目光引向重點：可在時間軸上新增。',
      tip2: '匯出完成前請保持編輯器開啟。',
      tip3: '剪掉的部分和空隙會依預覽中的樣子匯出。',
      tip4: 'GIF 最好保持簡短；較長的影片適合 MP4。',
      tip5: '點擊音效和音樂會混入匯出的檔案。',
    },
  },
};

const ja: ExportTexts = {
  title: '動画を書き出す',
  format: '形式',
  resolution: '解像度',
  fpsUnit: '{{fps}} fps',
  frameRate: 'フレームレート',
  compressVideo: { title: 'ファイルサイズを最適化', description: '画質を落とさずに圧縮したファイルを追加で作成します', progress: 'ファイルサイズを最適化中...' },
  estimatedSize: '推定サイズ',
  estimatedTime: '推定時間',
  units: { seconds: '約 {{n}} 秒', minutes: '約 {{n}} 分', hours: '約 {{n}} 時間' },
  gif: { longVideoWarning: '30 秒を超える GIF はファイルがとても大きくなります。長い動画には MP4 がおすすめです。', progress: 'GIF を作成中...' },
  exportVideo: '書き出す',
  cancelExport: '書き出しをキャンセル',
  failed: '書き出しが完了しませんでした',
  motionBlurDisabled: 'グラフィックスコンテキストが失われたため、書き出し中にモーションブラーをオフにしました。',
  progress: {
    finalizing: '仕上げ中...',
    elapsed: '経過時間',
    encoding: 'フレームをレンダリング中...',
    tips: {
      tip1: 'ズームセグメントで大事な部分に目を向けさせましょう。タイムラインから追加できます。',
      tip2: '書き出しが終わるまでエディターを開いたままにしてください。',
      tip3: 'カットした部分や空白は、プレビューのとおりに書き出されます。',
      tip4: 'GIF は短めがおすすめです。長い動画には MP4 が向いています。',
      tip5: 'クリック音と音楽は書き出したファイルにミックスされます。',
    },
  },
};

const ko: ExportTexts = {
  title: '동영상 내보내기',
  format: '형식',
  resolution: '해상도',
  fpsUnit: '{{fps}} fps',
  frameRate: '프레임 속도',
  compressVideo: { title: '파일 크기 최적화', description: '화질 손실 없이 압축한 파일을 추가로 만듭니다', progress: '파일 크기 최적화 중...' },
  estimatedSize: '예상 크기',
  estimatedTime: '예상 시간',
  units: { seconds: '약 {{n}}초', minutes: '약 {{n}}분', hours: '약 {{n}}시간' },
  gif: { longVideoWarning: '30초가 넘는 GIF는 파일이 매우 커집니다. 긴 동영상에는 MP4가 더 좋습니다.', progress: 'GIF 만드는 중...' },
  exportVideo: '내보내기',
  cancelExport: '내보내기 취소',
  failed: '내보내기를 완료하지 못했습니다',
  motionBlurDisabled: '그래픽 컨텍스트가 손실되어 내보내는 동안 모션 블러를 껐습니다.',
  progress: {
    finalizing: '마무리 중...',
    elapsed: '경과 시간',
    encoding: '프레임 렌더링 중...',
    tips: {
      tip1: '확대 구간은 중요한 부분으로 시선을 모읍니다. 타임라인에서 추가하세요.',
      tip2: '내보내기가 끝날 때까지 편집기를 열어 두세요.',
      tip3: '잘라낸 부분과 빈 공간은 미리보기에 보이는 그대로 내보내집니다.',
      tip4: 'GIF는 짧게 만드는 것이 좋습니다. 긴 동영상에는 MP4가 어울립니다.',
      tip5: '클릭 소리와 음악은 내보낸 파일에 함께 믹스됩니다.',
    },
  },
};

const th: ExportTexts = {
  title: 'ส่งออกวิดีโอ',
  format: 'รูปแบบ',
  resolution: 'ความละเอียด',
  fpsUnit: '{{fps}} fps',
  frameRate: 'อัตราเฟรม',
  compressVideo: { title: 'ลดขนาดไฟล์', description: 'สร้างไฟล์บีบอัดเพิ่มอีกไฟล์โดยคุณภาพไม่ลดลง', progress: 'กำลังลดขนาดไฟล์...' },
  estimatedSize: 'ขนาดโดยประมาณ',
  estimatedTime: 'เวลาโดยประมาณ',
  units: { seconds: '~{{n}} วินาที', minutes: '~{{n}} นาที', hours: '~{{n}} ชั่วโมง' },
  gif: { longVideoWarning: 'GIF ที่ยาวกว่า 30 วินาทีจะได้ไฟล์ที่ใหญ่มาก วิดีโอยาวควรใช้ MP4', progress: 'กำลังสร้าง GIF...' },
  exportVideo: 'ส่งออก',
  cancelExport: 'ยกเลิกการส่งออก',
  failed: 'การส่งออกไม่เสร็จสมบูรณ์',
  motionBlurDisabled: 'ปิดโมชันเบลอระหว่างการส่งออก เพราะบริบทกราฟิกสูญหาย',
  progress: {
    finalizing: 'กำลังเสร็จสิ้น...',
    elapsed: 'ผ่านไป',
    encoding: 'กำลังเรนเดอร์เฟรม...',
    tips: {
      tip1: 'ช่วงซูมช่วยดึงสายตาไปยังจุดสำคัญ เพิ่มได้จากไทม์ไลน์',
      tip2: 'เปิดตัวแก้ไขค้างไว้จนกว่าการส่งออกจะเสร็จ',
      tip3: 'ส่วนที่ตัดออกและช่องว่างจะถูกส่งออกตามที่เห็นในตัวอย่าง',
      tip4: 'GIF ควรสั้น ส่วนวิดีโอยาวเหมาะกับ MP4',
      tip5: 'เสียงคลิกและเพลงจะถูกมิกซ์ลงในไฟล์ที่ส่งออก',
    },
  },
};

const vi: ExportTexts = {
  title: 'Xuất video',
  format: 'Định dạng',
  resolution: 'Độ phân giải',
  fpsUnit: '{{fps}} fps',
  frameRate: 'Tốc độ khung hình',
  compressVideo: { title: 'Tối ưu dung lượng', description: 'Tạo thêm một tệp nén mà không giảm chất lượng', progress: 'Đang tối ưu dung lượng tệp...' },
  estimatedSize: 'Dung lượng ước tính',
  estimatedTime: 'Thời gian ước tính',
  units: { seconds: '~{{n}} giây', minutes: '~{{n}} phút', hours: '~{{n}} giờ' },
  gif: { longVideoWarning: 'GIF dài hơn 30 giây sẽ thành tệp rất lớn. Với video dài, MP4 là lựa chọn tốt hơn.', progress: 'Đang tạo GIF...' },
  exportVideo: 'Xuất',
  cancelExport: 'Hủy xuất',
  failed: 'Quá trình xuất chưa hoàn tất',
  motionBlurDisabled: 'Hiệu ứng nhòe chuyển động đã bị tắt trong lúc xuất vì mất ngữ cảnh đồ họa.',
  progress: {
    finalizing: 'Đang hoàn tất...',
    elapsed: 'Đã trôi qua',
    encoding: 'Đang kết xuất khung hình...',
    tips: {
      tip1: 'Đoạn thu phóng hướng mắt người xem vào điều quan trọng: thêm chúng từ dòng thời gian.',
      tip2: 'Hãy giữ trình chỉnh sửa mở cho đến khi xuất xong.',
      tip3: 'Phần đã cắt và khoảng trống được xuất đúng như bản xem trước.',
      tip4: 'GIF nên ngắn; video dài hợp với MP4 hơn.',
      tip5: 'Âm thanh nhấp chuột và nhạc được trộn vào tệp đã xuất.',
    },
  },
};

export const exportTextsAsian: Readonly<Record<string, ExportTexts>> = { zh, 'zh-TW': zhTW, ja, ko, th, vi };
