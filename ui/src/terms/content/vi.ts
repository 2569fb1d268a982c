import { terms } from './types';

export const vi = terms('Ngày 14 tháng 10 năm 2025', [
  ['Điều khoản dịch vụ Vantelor', 'Các điều khoản này điều chỉnh việc bạn sử dụng Vantelor, ứng dụng máy tính để quay, chỉnh sửa và xuất video màn hình. Khi chọn "Tôi đồng ý", bạn chấp nhận các điều khoản này.'],
  ['Điều 1 (Định nghĩa)', '"Dịch vụ" là ứng dụng Vantelor và các bản cập nhật; "Người dùng" là bất kỳ ai cài đặt hoặc sử dụng ứng dụng; "Nội dung" là các bản ghi và tệp mà Người dùng tạo ra bằng ứng dụng.'],
  ['Điều 2 (Chấp nhận và thay đổi)', 'Chúng tôi có thể sửa đổi các điều khoản này. Điều khoản sửa đổi có hiệu lực từ ngày công bố, và việc tiếp tục sử dụng đồng nghĩa với việc bạn chấp nhận.'],
  ['Điều 3 (Giấy phép sử dụng)', 'Chúng tôi cấp cho bạn giấy phép cá nhân, không độc quyền, không thể chuyển nhượng để cài đặt và sử dụng Dịch vụ trên thiết bị bạn sở hữu hoặc quản lý.'],
  ['Điều 4 (Bản ghi của bạn)', 'Bản ghi của bạn được lưu trên thiết bị của bạn và thuộc về bạn. Chúng tôi không nhận chúng trừ khi bạn chọn gửi cho chúng tôi.'],
  ['Điều 5 (Sử dụng hợp pháp)', 'Bạn không được dùng Dịch vụ để ghi lại người khác, cuộc họp hoặc tác phẩm khi chưa có sự đồng ý hoặc quyền mà pháp luật yêu cầu.'],
  ['Điều 6 (Hành vi bị cấm)', 'Bạn không được dịch ngược, bán lại hay phân phối lại Dịch vụ trừ khi pháp luật cho phép, và không được dùng nó để gây hại cho người khác hoặc hệ thống của họ.'],
  ['Điều 7 (Quyền riêng tư)', 'Dịch vụ gửi số liệu sử dụng ẩn danh và báo cáo sự cố để giúp chúng tôi cải thiện. Chúng không bao giờ chứa bản ghi của bạn.'],
  ['Điều 8 (Cập nhật)', 'Dịch vụ có thể kiểm tra và cài đặt bản cập nhật. Một số bản cập nhật có thể là bắt buộc để tiếp tục sử dụng.'],
  ['Điều 9 (Thành phần mã nguồn mở)', 'Một số phần của Dịch vụ là phần mềm mã nguồn mở theo giấy phép riêng, được liệt kê trong cửa sổ Cài đặt.'],
  ['Điều 10 (Hỗ trợ và liên hệ)', 'Bạn có thể liên hệ với chúng tôi qua biểu mẫu trong cửa sổ Cài đặt. Chúng tôi trả lời qua email.'],
  ['Điều 11 (Miễn trừ bảo đảm)', 'Dịch vụ được cung cấp "nguyên trạng", không kèm bất kỳ bảo đảm nào, trong phạm vi pháp luật cho phép.'],
  ['Điều 12 (Giới hạn trách nhiệm)', 'Trong phạm vi pháp luật cho phép, chúng tôi không chịu trách nhiệm về bản ghi, dữ liệu hay lợi nhuận bị mất, hoặc thiệt hại gián tiếp phát sinh từ việc sử dụng Dịch vụ.'],
  ['Điều 13 (Chấm dứt)', 'Bạn có thể ngừng sử dụng Dịch vụ bất cứ lúc nào bằng cách gỡ cài đặt. Chúng tôi có thể chấm dứt giấy phép nếu bạn vi phạm các điều khoản này.'],
  ['Điều 14 (Luật áp dụng)', 'Các điều khoản này tuân theo pháp luật nơi nhà cung cấp đặt trụ sở, không xét đến quy tắc xung đột pháp luật.'],
  ['Điều 15 (Điều khoản khác)', 'Nếu một điều khoản không thể thi hành, các điều khoản còn lại vẫn có hiệu lực. Đây là toàn bộ thỏa thuận giữa bạn và chúng tôi về Dịch vụ.'],
]);
