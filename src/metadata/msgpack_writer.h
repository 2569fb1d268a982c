#pragma once
// The writer side of the metadata file: msgpack-cxx's packer for headers, strings,
// integers and booleans (shortest forms, non-negative values in unsigned forms),
// with floats written here, because the packer narrows an integral double to an
// integer and the file keeps every float as float 64.
#include <msgpack.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vantelor {

// The output buffer: grows as needed; std::bad_alloc is its one failure.
struct MsgpackBuffer {
  std::string bytes;
  void write(const char* data, std::size_t n) { bytes.append(data, n); }
};

class MsgpackWriter {
 public:
  explicit MsgpackWriter(MsgpackBuffer& out) : out_(out), packer_(out) {}

  void map(std::uint32_t entries) { packer_.pack_map(entries); }
  void array(std::uint32_t elements) { packer_.pack_array(elements); }
  void str(std::string_view s) {
    packer_.pack_str(static_cast<std::uint32_t>(s.size()));
    packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
  }
  void key(std::string_view name) { str(name); }
  void integer(std::int64_t v) { packer_.pack_int64(v); }
  void uinteger(std::uint64_t v) { packer_.pack_uint64(v); }
  void boolean(bool v) { v ? packer_.pack_true() : packer_.pack_false(); }
  void nil() { packer_.pack_nil(); }
  void f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    char b[9];
    b[0] = static_cast<char>(0xcb);
    for (int k = 0; k < 8; ++k) b[1 + k] = static_cast<char>(bits >> (56 - 8 * k));
    out_.write(b, 9);
  }

 private:
  MsgpackBuffer& out_;
  msgpack::packer<MsgpackBuffer> packer_;
};

}  // namespace vantelor
