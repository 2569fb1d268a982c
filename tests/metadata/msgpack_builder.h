#pragma once
// Builds MessagePack fixtures for the metadata tests: the writer's forms plus raw
// hex for the forms our writer never produces (signed markers, float 32, bin...).
#include "metadata/msgpack_writer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantelor::test {

inline std::string hex_bytes(std::string_view hex) {
  std::string out;
  int nibble = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (nibble < 0) {
      nibble = v;
    } else {
      out += static_cast<char>(nibble * 16 + v);
      nibble = -1;
    }
  }
  return out;
}

inline std::string to_hex(std::string_view bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

struct B {
  MsgpackBuffer buf;
  MsgpackWriter w{buf};
  B() = default;
  B(const B& o) : buf(o.buf) {}
  B& h(std::string_view hex) {
    buf.bytes += hex_bytes(hex);
    return *this;
  }
  B& raw(std::string_view bytes) {
    buf.bytes += bytes;
    return *this;
  }
  B& add(const B& o) { return raw(o.buf.bytes); }
  B& s(std::string_view t) { w.str(t); return *this; }
  B& m(std::uint32_t n) { w.map(n); return *this; }
  B& a(std::uint32_t n) { w.array(n); return *this; }
  B& u(std::uint64_t v) { w.uinteger(v); return *this; }
  B& i(std::int64_t v) { w.integer(v); return *this; }
  B& d(double v) { w.f64(v); return *this; }
  B& yes() { w.boolean(true); return *this; }
  B& no() { w.boolean(false); return *this; }
  B& nil() { return h("c0"); }
  std::string str() const { return buf.bytes; }
};

}  // namespace vantelor::test
