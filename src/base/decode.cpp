#include "base/decode.h"

#include <charconv>
#include <cmath>

namespace vantelor {
namespace {

std::string float_text(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e17) {
    // Whole floats read like "2" in the found-value text; keep one decimal as JSON does.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string describe_found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + value.dump();
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "byte array";
    default: return "unknown";
  }
}

DecodeFailure invalid_type(const Json& value, std::string_view expected) {
  return {"invalid type: " + describe_found(value) + ", expected " + std::string(expected)};
}

DecodeFailure invalid_value(const Json& value, std::string_view expected) {
  return {"invalid value: " + describe_found(value) + ", expected " + std::string(expected)};
}

std::string Decoder<std::string>::decode(const DecodeInput& in) {
  if (!in.value.is_string()) throw invalid_type(in.value, expected());
  return in.value.get<std::string>();
}

bool Decoder<bool>::decode(const DecodeInput& in) {
  if (!in.value.is_boolean()) throw invalid_type(in.value, expected());
  return in.value.get<bool>();
}

double Decoder<double>::decode(const DecodeInput& in) {
  if (!in.value.is_number()) throw invalid_type(in.value, expected());
  return in.value.get<double>();
}

std::int64_t decode_signed(const DecodeInput& in, std::int64_t lo, std::int64_t hi, std::string_view expected) {
  const Json& v = in.value;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) throw invalid_value(v, expected);
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    const auto s = v.get<std::int64_t>();
    if (s < lo || s > hi) throw invalid_value(v, expected);
    return s;
  }
  throw invalid_type(v, expected);
}

std::uint64_t decode_unsigned(const DecodeInput& in, std::uint64_t hi, std::string_view expected) {
  const Json& v = in.value;
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > hi) throw invalid_value(v, expected);
    return u;
  }
  if (v.is_number_integer()) throw invalid_value(v, expected);  // negative
  throw invalid_type(v, expected);
}

Bytes Decoder<Bytes>::decode(const DecodeInput& in) {
  const Json& v = in.value;
  if (v.is_object() && in.buffers) {
    auto it = v.find("$bytes");
    if (it != v.end() && it->is_number_unsigned() && it->get<std::uint64_t>() < in.buffers->size()) {
      const std::string& buf = (*in.buffers)[it->get<std::size_t>()];
      // From pointers of the element type the copy is one block move, not a loop
      // converting char by char.
      const auto* first = reinterpret_cast<const std::uint8_t*>(buf.data());
      return Bytes(first, first + buf.size());
    }
  }
  if (v.is_binary()) return Bytes(v.get_binary().begin(), v.get_binary().end());
  if (!v.is_array()) throw invalid_type(v, expected());
  Bytes out;
  out.reserve(v.size());
  for (const Json& element : v) {
    out.push_back(static_cast<std::uint8_t>(decode_unsigned({element, in.buffers}, 255, "u8")));
  }
  return out;
}

TextMap Decoder<TextMap>::decode(const DecodeInput& in) {
  if (!in.value.is_object()) throw invalid_type(in.value, expected());
  TextMap out;
  for (auto it = in.value.begin(); it != in.value.end(); ++it) {
    out[it.key()] = Decoder<std::string>::decode({it.value(), in.buffers});
  }
  return out;
}

JsonObject Decoder<JsonObject>::decode(const DecodeInput& in) {
  if (!in.value.is_object()) throw invalid_type(in.value, expected());
  return {in.value};
}

}  // namespace vantelor
