#include "metadata/msgpack_reader.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vantelor {

const char* decode_error_kind_name(DecodeErrorKind kind) {
  switch (kind) {
    case DecodeErrorKind::UnexpectedEnd: return "unexpected end";
    case DecodeErrorKind::InvalidType: return "invalid type";
    case DecodeErrorKind::WrongMarker: return "wrong marker";
    case DecodeErrorKind::InvalidValue: return "invalid value";
    case DecodeErrorKind::InvalidLength: return "invalid length";
    case DecodeErrorKind::LengthMismatch: return "length mismatch";
    case DecodeErrorKind::MissingField: return "missing field";
    case DecodeErrorKind::DuplicateField: return "duplicate field";
    case DecodeErrorKind::UnknownVariant: return "unknown variant";
    case DecodeErrorKind::Utf8: return "utf-8";
    case DecodeErrorKind::DepthLimit: return "depth limit";
  }
  return "unknown";
}

void throw_decode(DecodeErrorKind kind, std::string message) { throw DecodeError{kind, std::move(message)}; }

namespace {

[[noreturn]] void unexpected_end() { throw_decode(DecodeErrorKind::UnexpectedEnd, "unexpected end of data"); }

}  // namespace

std::uint8_t MsgpackReader::byte() {
  if (pos_ >= data_.size()) unexpected_end();
  return static_cast<std::uint8_t>(data_[pos_++]);
}

std::uint64_t MsgpackReader::big_endian(int n) {
  if (remaining() < static_cast<std::size_t>(n)) unexpected_end();
  std::uint64_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | static_cast<std::uint8_t>(data_[pos_++]);
  return v;
}

std::string_view MsgpackReader::take(std::uint64_t n) {
  if (n > remaining()) unexpected_end();
  std::string_view out = data_.substr(pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return out;
}

void MsgpackReader::enter() {
  if (depth_ <= 1) throw_decode(DecodeErrorKind::DepthLimit, "depth limit exceeded");
  --depth_;
}

MsgHead MsgpackReader::read_head() {
  MsgHead h;
  const std::uint8_t m = byte();
  h.marker = m;
  auto container = [&](MsgKind kind, std::uint64_t length) {
    h.kind = kind;
    h.length = static_cast<std::uint32_t>(length);
    enter();
  };
  auto blob = [&](MsgKind kind, std::uint64_t length) {
    h.kind = kind;
    h.length = static_cast<std::uint32_t>(length);
    h.bytes = take(length);
  };
  auto ext = [&](std::uint64_t length) {
    h.kind = MsgKind::Ext;
    enter();
    take(1);  // the extension's type byte
    h.length = static_cast<std::uint32_t>(length);
    h.bytes = take(length);
    leave();
  };
  if (m <= 0x7f) {
    h.kind = MsgKind::Unsigned;
    h.u = m;
  } else if (m <= 0x8f) {
    container(MsgKind::Map, m & 0x0f);
  } else if (m <= 0x9f) {
    container(MsgKind::Array, m & 0x0f);
  } else if (m <= 0xbf) {
    blob(MsgKind::Str, m & 0x1f);
  } else if (m >= 0xe0) {
    h.kind = MsgKind::Signed;
    h.i = static_cast<std::int8_t>(m);
  } else {
    switch (m) {
      case 0xc0: h.kind = MsgKind::Nil; break;
      case 0xc1:
        throw_decode(DecodeErrorKind::WrongMarker, "wrong msgpack marker: reserved byte 0xc1");
      case 0xc2: h.kind = MsgKind::Bool; h.b = false; break;
      case 0xc3: h.kind = MsgKind::Bool; h.b = true; break;
      case 0xc4: blob(MsgKind::Bin, big_endian(1)); break;
      case 0xc5: blob(MsgKind::Bin, big_endian(2)); break;
      case 0xc6: blob(MsgKind::Bin, big_endian(4)); break;
      case 0xc7: ext(big_endian(1)); break;
      case 0xc8: ext(big_endian(2)); break;
      case 0xc9: ext(big_endian(4)); break;
      case 0xca: {
        const auto bits = static_cast<std::uint32_t>(big_endian(4));
        float f;
        std::memcpy(&f, &bits, 4);
        h.kind = MsgKind::Float32;
        h.f = f;
        break;
      }
      case 0xcb: {
        const std::uint64_t bits = big_endian(8);
        std::memcpy(&h.f, &bits, 8);
        h.kind = MsgKind::Float64;
        break;
      }
      case 0xcc: h.kind = MsgKind::Unsigned; h.u = big_endian(1); break;
      case 0xcd: h.kind = MsgKind::Unsigned; h.u = big_endian(2); break;
      case 0xce: h.kind = MsgKind::Unsigned; h.u = big_endian(4); break;
      case 0xcf: h.kind = MsgKind::Unsigned; h.u = big_endian(8); break;
      case 0xd0: h.kind = MsgKind::Signed; h.i = static_cast<std::int8_t>(big_endian(1)); break;
      case 0xd1: h.kind = MsgKind::Signed; h.i = static_cast<std::int16_t>(big_endian(2)); break;
      case 0xd2: h.kind = MsgKind::Signed; h.i = static_cast<std::int32_t>(big_endian(4)); break;
      case 0xd3: h.kind = MsgKind::Signed; h.i = static_cast<std::int64_t>(big_endian(8)); break;
      case 0xd4: ext(1); break;
      case 0xd5: ext(2); break;
      case 0xd6: ext(4); break;
      case 0xd7: ext(8); break;
      case 0xd8: ext(16); break;
      case 0xd9: blob(MsgKind::Str, big_endian(1)); break;
      case 0xda: blob(MsgKind::Str, big_endian(2)); break;
      case 0xdb: blob(MsgKind::Str, big_endian(4)); break;
      case 0xdc: container(MsgKind::Array, big_endian(2)); break;
      case 0xdd: container(MsgKind::Array, big_endian(4)); break;
      case 0xde: container(MsgKind::Map, big_endian(2)); break;
      case 0xdf: container(MsgKind::Map, big_endian(4)); break;
      default: break;
    }
  }
  return h;
}

void MsgpackReader::skip(const MsgHead& head) {
  if (head.from_bin || (head.kind != MsgKind::Array && head.kind != MsgKind::Map)) return;
  // One pending count per open container; the stack is bounded by the nesting budget.
  std::vector<std::uint64_t> open;
  open.push_back(head.kind == MsgKind::Map ? 2ull * head.length : head.length);
  while (!open.empty()) {
    if (open.back() == 0) {
      open.pop_back();
      leave();
      continue;
    }
    --open.back();
    const MsgHead h = read_head();
    if (h.kind == MsgKind::Array) open.push_back(h.length);
    if (h.kind == MsgKind::Map) open.push_back(2ull * h.length);
  }
}

// ---- texts ----------------------------------------------------------------

namespace {

std::string float_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 200;
  std::string out = "\"";
  for (std::size_t k = 0; k < s.size() && k < kShown; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u{%x}", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kShown) out += "...";
  return out + "\"";
}

}  // namespace

std::string describe_value(const MsgHead& h) {
  switch (h.kind) {
    case MsgKind::Nil: return "nil";
    case MsgKind::Bool: return std::string("boolean `") + (h.b ? "true" : "false") + "`";
    case MsgKind::Unsigned: return "integer `" + std::to_string(h.u) + "`";
    case MsgKind::Signed: return "integer `" + std::to_string(h.i) + "`";
    case MsgKind::Float32:
    case MsgKind::Float64: return "floating point `" + float_text(h.f) + "`";
    case MsgKind::Str: return "string " + quoted(h.bytes);
    case MsgKind::Bin: return "byte array";
    case MsgKind::Array: return "sequence";
    case MsgKind::Map: return "map";
    case MsgKind::Ext: return "extension";
  }
  return "value";
}

std::string marker_name(const MsgHead& h) {
  const std::uint8_t m = h.marker;
  if (h.from_bin) return "bin element";
  if (m <= 0x7f) return "positive fixint";
  if (m <= 0x8f) return "fixmap";
  if (m <= 0x9f) return "fixarray";
  if (m <= 0xbf) return "fixstr";
  if (m >= 0xe0) return "negative fixint";
  static const char* const kNames[] = {
      "nil",      "(never used)", "false",     "true",      "bin 8",     "bin 16",    "bin 32",    "ext 8",
      "ext 16",   "ext 32",       "float 32",  "float 64",  "uint 8",    "uint 16",   "uint 32",   "uint 64",
      "int 8",    "int 16",       "int 32",    "int 64",    "fixext 1",  "fixext 2",  "fixext 4",  "fixext 8",
      "fixext 16", "str 8",       "str 16",    "str 32",    "array 16",  "array 32",  "map 16",    "map 32"};
  return kNames[m - 0xc0];
}

std::size_t utf8_fault(std::string_view s) {
  std::size_t k = 0;
  while (k < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c < 0x80) {
      ++k;
      continue;
    }
    int n;
    std::uint32_t cp;
    if (c >= 0xc2 && c <= 0xdf) { n = 1; cp = c & 0x1f; }
    else if (c >= 0xe0 && c <= 0xef) { n = 2; cp = c & 0x0f; }
    else if (c >= 0xf0 && c <= 0xf4) { n = 3; cp = c & 0x07; }
    else return k;
    if (k + n >= s.size()) return k;
    for (int j = 1; j <= n; ++j) {
      const unsigned char cc = static_cast<unsigned char>(s[k + j]);
      if ((cc & 0xc0) != 0x80) return k;
      cp = (cp << 6) | (cc & 0x3f);
    }
    const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
    if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return k;
    k += static_cast<std::size_t>(n) + 1;
  }
  return std::string_view::npos;
}

void throw_invalid_type(const MsgHead& h, std::string_view expected) {
  throw_decode(DecodeErrorKind::InvalidType, "invalid type: " + describe_value(h) + ", expected " + std::string(expected));
}
void throw_invalid_value(const MsgHead& h, std::string_view expected) {
  throw_decode(DecodeErrorKind::InvalidValue,
               "invalid value: " + describe_value(h) + ", expected " + std::string(expected));
}
void throw_wrong_marker(const MsgHead& h, std::string_view expected) {
  throw_decode(DecodeErrorKind::WrongMarker,
               "wrong msgpack marker: " + marker_name(h) + ", expected " + std::string(expected));
}
void throw_utf8(std::string_view text, std::size_t fault) {
  (void)text;
  throw_decode(DecodeErrorKind::Utf8, "invalid utf-8 in string: invalid sequence at byte " + std::to_string(fault));
}

// ---- scalars --------------------------------------------------------------

namespace {

bool is_container_or_blob(MsgKind k) {
  return k == MsgKind::Str || k == MsgKind::Bin || k == MsgKind::Array || k == MsgKind::Map || k == MsgKind::Ext;
}

}  // namespace

std::uint64_t read_unsigned(const MsgHead& h, std::uint64_t max, std::string_view expected) {
  if (h.kind == MsgKind::Unsigned) {
    if (h.u > max) throw_invalid_value(h, expected);
    return h.u;
  }
  if (h.kind == MsgKind::Signed) {
    if (h.i < 0 || static_cast<std::uint64_t>(h.i) > max) throw_invalid_value(h, expected);
    return static_cast<std::uint64_t>(h.i);
  }
  if (is_container_or_blob(h.kind)) throw_wrong_marker(h, expected);
  throw_invalid_type(h, expected);
}

std::int64_t read_signed(const MsgHead& h, std::int64_t lo, std::int64_t hi, std::string_view expected) {
  if (h.kind == MsgKind::Unsigned) {
    if (h.u > static_cast<std::uint64_t>(hi)) throw_invalid_value(h, expected);
    return static_cast<std::int64_t>(h.u);
  }
  if (h.kind == MsgKind::Signed) {
    if (h.i < lo || h.i > hi) throw_invalid_value(h, expected);
    return h.i;
  }
  if (is_container_or_blob(h.kind)) throw_wrong_marker(h, expected);
  throw_invalid_type(h, expected);
}

double read_f64(const MsgHead& h) {
  switch (h.kind) {
    case MsgKind::Float32:
    case MsgKind::Float64: return h.f;
    case MsgKind::Unsigned: return static_cast<double>(h.u);
    case MsgKind::Signed: return static_cast<double>(h.i);
    default: break;
  }
  if (is_container_or_blob(h.kind)) throw_wrong_marker(h, "f64");
  throw_invalid_type(h, "f64");
}

bool read_bool(const MsgHead& h) {
  if (h.kind == MsgKind::Bool) return h.b;
  if (is_container_or_blob(h.kind)) throw_wrong_marker(h, "a boolean");
  throw_invalid_type(h, "a boolean");
}

std::string read_text(const MsgHead& h) {
  if (h.kind == MsgKind::Str) {
    if (const std::size_t fault = utf8_fault(h.bytes); fault != std::string_view::npos) throw_utf8(h.bytes, fault);
    return std::string(h.bytes);
  }
  if (h.kind == MsgKind::Bin) {
    if (utf8_fault(h.bytes) != std::string_view::npos) throw_invalid_value(h, "a string");
    return std::string(h.bytes);
  }
  throw_invalid_type(h, "a string");
}

}  // namespace vantelor

#include "metadata/record_reader.h"

namespace vantelor {

namespace {

std::size_t variant_by_identifier(const MsgHead& h, std::span<const char* const> names) {
  if (h.kind == MsgKind::Str || h.kind == MsgKind::Bin) {
    if (h.kind == MsgKind::Str) {
      if (const std::size_t fault = utf8_fault(h.bytes); fault != std::string_view::npos) throw_utf8(h.bytes, fault);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (h.bytes == names[i]) return i;
    }
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) expected += i + 1 == names.size() ? " or " : ", ";
      expected += std::string("`") + names[i] + "`";
    }
    std::string shown(h.bytes.substr(0, 200));
    throw_decode(DecodeErrorKind::UnknownVariant, "unknown variant `" + shown + "`, expected " + expected);
  }
  if (h.kind == MsgKind::Unsigned) {
    if (h.u >= names.size()) throw_invalid_value(h, "variant index 0 <= i < " + std::to_string(names.size()));
    return static_cast<std::size_t>(h.u);
  }
  throw_invalid_type(h, "variant identifier");
}

}  // namespace

std::size_t read_variant(MsgpackReader& r, const MsgHead& head, std::span<const char* const> names,
                         const char* phrase) {
  (void)phrase;
  if (head.kind == MsgKind::Map) {
    if (head.length != 1) {
      throw_decode(DecodeErrorKind::LengthMismatch,
                   "length mismatch: expected 1 entry, found " + std::to_string(head.length));
    }
    const MsgHead key = r.read_head();
    const std::size_t index = variant_by_identifier(key, names);
    const MsgHead value = r.read_head();
    if (value.kind != MsgKind::Nil) throw_wrong_marker(value, "nil");
    r.leave();
    return index;
  }
  return variant_by_identifier(head, names);
}

}  // namespace vantelor
