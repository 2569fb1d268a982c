#include "project/json_tree.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace vantelor {
namespace {

void write_string(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case 0x08: out += "\\b"; break;
      case 0x09: out += "\\t"; break;
      case 0x0A: out += "\\n"; break;
      case 0x0C: out += "\\f"; break;
      case 0x0D: out += "\\r"; break;
      default:
        if (c < 0x20) {
          out += fmt::format("\\u{:04x}", c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void newline(std::string& out, int level) {
  out.push_back('\n');
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void write_node(std::string& out, const JsonNode& n, bool pretty, int level) {
  switch (n.kind) {
    case JsonNode::Kind::Null: out += "null"; return;
    case JsonNode::Kind::Bool: out += n.boolean ? "true" : "false"; return;
    case JsonNode::Kind::Unsigned: out += std::to_string(n.unsigned_value); return;
    case JsonNode::Kind::Signed: out += std::to_string(n.signed_value); return;
    case JsonNode::Kind::Float: out += json_float_text(n.float_value); return;
    case JsonNode::Kind::String: write_string(out, n.text); return;
    case JsonNode::Kind::Array: {
      if (n.items.empty()) {
        out += "[]";
        return;
      }
      out.push_back('[');
      for (std::size_t i = 0; i < n.items.size(); ++i) {
        if (i) out.push_back(',');
        if (pretty) newline(out, level + 1);
        write_node(out, n.items[i], pretty, level + 1);
      }
      if (pretty) newline(out, level);
      out.push_back(']');
      return;
    }
    case JsonNode::Kind::Object: {
      if (n.members.empty()) {
        out += "{}";
        return;
      }
      out.push_back('{');
      for (std::size_t i = 0; i < n.members.size(); ++i) {
        if (i) out.push_back(',');
        if (pretty) newline(out, level + 1);
        write_string(out, n.members[i].first);
        out += pretty ? ": " : ":";
        write_node(out, n.members[i].second, pretty, level + 1);
      }
      if (pretty) newline(out, level);
      out.push_back('}');
      return;
    }
  }
}

}  // namespace

std::string json_float_text(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  // The shortest round-trip digits, taken in scientific form so that the digits
  // and the power of ten can be laid out by our own rule.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());
  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  if (exponent < -5 || exponent > 15) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out += fmt::format("e{}{}", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    out += ".0";
  } else {
    out.append(digits, 0, whole);
    out.push_back('.');
    out.append(digits, whole);
  }
  return out;
}

std::string write_json(const JsonNode& node, JsonLayout layout) {
  std::string out;
  write_node(out, node, layout == JsonLayout::Pretty, 0);
  return out;
}

}  // namespace vantelor
