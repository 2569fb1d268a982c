#pragma once
// The project file's own JSON model. nlohmann's conversions coerce numbers, keep
// the last of a repeated key, skip a byte-order mark and nest without bound, and
// the file's rules allow none of that; so the text is parsed through nlohmann's
// SAX interface into this small tree, which keeps members in order (repeats
// included), tells the three number kinds apart and refuses deep nesting.
#include "base/outcome.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantelor {

struct JsonNode {
  enum class Kind { Null, Bool, Unsigned, Signed, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0;
  std::string text;                                     // String
  std::vector<JsonNode> items;                          // Array
  std::vector<std::pair<std::string, JsonNode>> members;  // Object, in text order

  static JsonNode null() { return {}; }
  static JsonNode of(bool b) { JsonNode n; n.kind = Kind::Bool; n.boolean = b; return n; }
  static JsonNode of_unsigned(std::uint64_t v) { JsonNode n; n.kind = Kind::Unsigned; n.unsigned_value = v; return n; }
  static JsonNode of_signed(std::int64_t v) { JsonNode n; n.kind = Kind::Signed; n.signed_value = v; return n; }
  static JsonNode of(double v) { JsonNode n; n.kind = Kind::Float; n.float_value = v; return n; }
  static JsonNode of(std::string s) { JsonNode n; n.kind = Kind::String; n.text = std::move(s); return n; }
  static JsonNode array() { JsonNode n; n.kind = Kind::Array; return n; }
  static JsonNode object() { JsonNode n; n.kind = Kind::Object; return n; }

  bool operator==(const JsonNode&) const = default;
};

// Objects and arrays nest at most this deep, the outermost counting as one.
inline constexpr int kMaxJsonDepth = 127;

// Strict parse of a whole text: no byte-order mark, nothing but white space after
// the root, at most kMaxJsonDepth levels counting skipped values too.
Outcome<JsonNode> parse_json_text(std::string_view text);

// The same tree from a value the dispatcher already parsed, with the same depth
// limit, so nothing is accepted that the text reader would refuse later.
Outcome<JsonNode> json_node_from_value(const nlohmann::ordered_json& value);

// Objects sorted by key bytes, the last of a repeated key kept; arrays in order.
JsonNode sorted_by_key(JsonNode node);

enum class JsonLayout { Pretty, Compact };

// Pretty: two spaces per level, ": " between key and value, no final newline.
std::string write_json(const JsonNode& node, JsonLayout layout);

// The shortest text that reads back as the value: plain when the power of ten of
// the first digit lies in [-5, 15] ("3.0", "0.00001"), else "1e+16", "2.5e-7";
// "null" for a value that is not finite.
std::string json_float_text(double value);

// What kind of value a node holds, for error texts ("integer `-1`", "a string").
std::string describe_json_node(const JsonNode& node);

}  // namespace vantelor
