#include "recorder/frame_stream.h"

namespace vantelor {
namespace {

// Element sizes are written in their eight-byte form, which any size fits.
void put_size(std::string& out, std::uint64_t size) {
  out.push_back('\x01');
  for (int shift = 48; shift >= 0; shift -= 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
}

std::string element(std::string_view id, std::string_view payload) {
  std::string out(id);
  put_size(out, payload.size());
  out.append(payload);
  return out;
}

std::string unsigned_element(std::string_view id, std::uint64_t value) {
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(value & 0xff));
    value >>= 8;
  } while (value != 0);
  return element(id, bytes);
}

// The four-character code by which FFmpeg knows each raw layout.
std::string_view fourcc(const FrameFormat& format) {
  using namespace std::string_view_literals;
  if (format.encoding == FrameEncoding::Yuv420p) return "I420"sv;
  return format.source == PixelOrder::Bgrx ? "BGR\0"sv : "RGBA"sv;
}

}  // namespace

std::string frame_stream_header(const FrameFormat& format, std::uint32_t width, std::uint32_t height) {
  std::string ebml = unsigned_element("\x42\x86", 1) + unsigned_element("\x42\xf7", 1) +
                     unsigned_element("\x42\xf2", 4) + unsigned_element("\x42\xf3", 8) +
                     element("\x42\x82", "matroska") + unsigned_element("\x42\x87", 4) +
                     unsigned_element("\x42\x85", 2);
  std::string out = element("\x1a\x45\xdf\xa3", ebml);
  // A segment of unknown size: the stream ends when the pipe closes.
  out.append("\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff", 12);
  out += element("\x15\x49\xa9\x66", unsigned_element("\x2a\xd7\xb1", 1000) +  // timestamps in microseconds
                                         element("\x4d\x80", "vantelor") + element("\x57\x41", "vantelor"));
  const std::string video = unsigned_element("\xb0", width) + unsigned_element("\xba", height) +
                            element(std::string_view("\x2e\xb5\x24", 3), fourcc(format));
  const std::string track = unsigned_element("\xd7", 1) + unsigned_element("\x73\xc5", 1) +
                            unsigned_element("\x83", 1) + element("\x86", "V_UNCOMPRESSED") +
                            element("\xe0", video);
  out += element("\x16\x54\xae\x6b", element("\xae", track));
  return out;
}

std::string frame_block_header(std::uint64_t at_us, std::uint64_t frame_bytes) {
  // Track 1, no offset from the cluster's time, a keyframe.
  static constexpr char kBlockHead[] = {'\x81', '\x00', '\x00', '\x80'};
  const std::string time = unsigned_element("\xe7", at_us);
  const std::uint64_t block_size = sizeof kBlockHead + frame_bytes;
  std::string out("\x1f\x43\xb6\x75");
  put_size(out, time.size() + 1 + 8 + block_size);  // the time, then the block's id, size and body
  out += time;
  out.push_back('\xa3');
  put_size(out, block_size);
  out.append(kBlockHead, sizeof kBlockHead);
  return out;
}

}  // namespace vantelor
