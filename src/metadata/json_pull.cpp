#include "metadata/json_pull.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace vantelor {

void JsonPull::fail(const std::string& what) const {
  std::size_t line = 1, column = 1;
  for (std::size_t k = 0; k < mark_ && k < s_.size(); ++k) {
    if (s_[k] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw JsonError{what + " at line " + std::to_string(line) + " column " + std::to_string(column)};
}

void JsonPull::space() {
  while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  mark_ = pos_;
}

char JsonPull::peek() {
  space();
  if (pos_ >= s_.size()) fail("EOF while parsing a value");
  return s_[pos_];
}

void JsonPull::expect_literal(std::string_view word) {
  if (s_.substr(pos_, word.size()) != word) fail("expected value");
  pos_ += word.size();
}

std::string JsonPull::string_body() {
  ++pos_;  // the opening quote
  std::string out;
  auto hex4 = [&]() -> std::uint32_t {
    if (pos_ + 4 > s_.size()) fail("EOF while parsing a string");
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
      else fail("invalid escape");
    }
    return v;
  };
  auto put = [&](std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  };
  for (;;) {
    if (pos_ >= s_.size()) fail("EOF while parsing a string");
    const char c = s_[pos_++];
    if (c == '"') return out;
    if (static_cast<unsigned char>(c) < 0x20) fail("control character found while parsing a string");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= s_.size()) fail("EOF while parsing a string");
    switch (s_[pos_++]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t cp = hex4();
        if (cp >= 0xdc00 && cp <= 0xdfff) fail("lone trailing surrogate in hex escape");
        if (cp >= 0xd800 && cp <= 0xdbff) {
          if (s_.substr(pos_, 2) != "\\u") fail("unexpected end of hex escape");
          pos_ += 2;
          const std::uint32_t low = hex4();
          if (low < 0xdc00 || low > 0xdfff) fail("lone leading surrogate in hex escape");
          cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
        }
        put(cp);
        break;
      }
      default: fail("invalid escape");
    }
  }
}

JsonHead JsonPull::number() {
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ - from;
  };
  const bool negative = s_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ < s_.size() && s_[pos_] == '0') {
    ++pos_;
  } else if (digits() == 0) {
    fail("invalid number");
  }
  bool integral = true;
  if (pos_ < s_.size() && s_[pos_] == '.') {
    ++pos_;
    integral = false;
    if (digits() == 0) fail("invalid number");
  }
  if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
    ++pos_;
    integral = false;
    if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
    if (digits() == 0) fail("invalid number");
  }
  const std::string_view text = s_.substr(start, pos_ - start);
  JsonHead h;
  if (integral) {
    if (negative) {
      std::int64_t v = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc{}) {
        h.kind = JsonKind::Signed;
        h.i = v;
        return h;
      }
    } else {
      std::uint64_t v = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc{}) {
        h.kind = JsonKind::Unsigned;
        h.u = v;
        return h;
      }
    }
  }
  double d = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
  if (r.ec != std::errc{} || !std::isfinite(d)) fail("number out of range");
  h.kind = JsonKind::Float;
  h.f = d;
  return h;
}

JsonHead JsonPull::value() {
  const char c = peek();
  JsonHead h;
  switch (c) {
    case 'n': expect_literal("null"); h.kind = JsonKind::Null; return h;
    case 't': expect_literal("true"); h.kind = JsonKind::Bool; h.b = true; return h;
    case 'f': expect_literal("false"); h.kind = JsonKind::Bool; return h;
    case '"': h.kind = JsonKind::String; h.text = string_body(); return h;
    case '{': ++pos_; first_ = true; h.kind = JsonKind::Object; return h;
    case '[': ++pos_; first_ = true; h.kind = JsonKind::Array; return h;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return number();
      fail("expected value");
  }
}

bool JsonPull::next_key(std::string& key) {
  char c = peek();
  if (c == '}') {
    ++pos_;
    first_ = false;
    return false;
  }
  if (!first_) {
    if (c != ',') fail("expected `,` or `}`");
    ++pos_;
    c = peek();
  }
  first_ = false;
  if (c != '"') fail("key must be a string");
  key = string_body();
  if (peek() != ':') fail("expected `:`");
  ++pos_;
  return true;
}

bool JsonPull::next_element() {
  char c = peek();
  if (c == ']') {
    ++pos_;
    first_ = false;
    return false;
  }
  if (!first_) {
    if (c != ',') fail("expected `,` or `]`");
    ++pos_;
    peek();
  }
  first_ = false;
  return true;
}

void JsonPull::skip(const JsonHead& head) {
  if (head.kind != JsonKind::Object && head.kind != JsonKind::Array) return;
  std::vector<bool> open{head.kind == JsonKind::Object};  // true: an object
  std::string key;
  while (!open.empty()) {
    const bool more = open.back() ? next_key(key) : next_element();
    if (!more) {
      open.pop_back();
      continue;
    }
    const JsonHead h = value();
    if (h.kind == JsonKind::Object) open.push_back(true);
    if (h.kind == JsonKind::Array) open.push_back(false);
  }
}

void JsonPull::finish() {
  space();
  if (pos_ != s_.size()) fail("trailing characters");
}

std::string describe_json(const JsonHead& h) {
  switch (h.kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return std::string("boolean `") + (h.b ? "true" : "false") + "`";
    case JsonKind::Unsigned: return "integer `" + std::to_string(h.u) + "`";
    case JsonKind::Signed: return "integer `" + std::to_string(h.i) + "`";
    case JsonKind::Float: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, h.f);
      return "floating point `" + std::string(buf, r.ptr) + "`";
    }
    case JsonKind::String: return "string \"" + h.text.substr(0, 200) + "\"";
    case JsonKind::Object: return "map";
    case JsonKind::Array: return "sequence";
  }
  return "value";
}

}  // namespace vantelor
