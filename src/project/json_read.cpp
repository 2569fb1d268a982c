#include "project/json_tree.h"

#include <algorithm>
#include <fmt/format.h>

namespace vantelor {
namespace {

std::string depth_error() { return fmt::format("nesting deeper than {} levels", kMaxJsonDepth); }

// Builds the tree as the events arrive. Open containers live on a stack of values
// (not pointers into parents, which move as parents grow) and are attached to their
// parent when they close.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return add(JsonNode::null()); }
  bool boolean(bool v) { return add(JsonNode::of(v)); }
  bool number_integer(json::number_integer_t v) { return add(JsonNode::of_signed(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return add(JsonNode::of_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return add(JsonNode::of(v)); }
  bool string(json::string_t& v) { return add(JsonNode::of(std::move(v))); }
  bool binary(json::binary_t&) { return fail_with("binary values are not JSON"); }
  bool start_object(std::size_t) { return open(JsonNode::object()); }
  bool start_array(std::size_t) { return open(JsonNode::array()); }
  bool key(json::string_t& k) {
    open_.back().members.emplace_back(std::move(k), JsonNode{});
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // The library's own bracketed error id means nothing to a reader of the text.
    if (auto pos = what.find("] "); what.starts_with("[json.exception") && pos != std::string::npos) {
      what.erase(0, pos + 2);
    }
    return fail_with(what);
  }

  Outcome<JsonNode> result() {
    if (!error_.empty()) return fail(error_);
    if (!done_) return fail("unexpected end of input");
    return std::move(root_);
  }

 private:
  bool fail_with(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }
  bool open(JsonNode node) {
    if (static_cast<int>(open_.size()) >= kMaxJsonDepth) return fail_with(depth_error());
    open_.push_back(std::move(node));
    return true;
  }
  bool close() {
    JsonNode done = std::move(open_.back());
    open_.pop_back();
    return add(std::move(done));
  }
  bool add(JsonNode value) {
    if (open_.empty()) {
      root_ = std::move(value);
      done_ = true;
    } else if (open_.back().kind == JsonNode::Kind::Array) {
      open_.back().items.push_back(std::move(value));
    } else {
      open_.back().members.back().second = std::move(value);
    }
    return true;
  }

  std::vector<JsonNode> open_;
  JsonNode root_;
  bool done_ = false;
  std::string error_;
};

Outcome<JsonNode> from_value(const nlohmann::ordered_json& value, int depth) {
  using T = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case T::null: return JsonNode::null();
    case T::boolean: return JsonNode::of(value.get<bool>());
    case T::number_unsigned: return JsonNode::of_unsigned(value.get<std::uint64_t>());
    case T::number_integer: return JsonNode::of_signed(value.get<std::int64_t>());
    case T::number_float: return JsonNode::of(value.get<double>());
    case T::string: return JsonNode::of(value.get<std::string>());
    case T::array:
    case T::object: {
      if (depth >= kMaxJsonDepth) return fail(depth_error());
      JsonNode node = value.is_array() ? JsonNode::array() : JsonNode::object();
      for (auto it = value.begin(); it != value.end(); ++it) {
        auto child = from_value(*it, depth + 1);
        if (!child) return child;
        if (value.is_array()) {
          node.items.push_back(std::move(*child));
        } else {
          node.members.emplace_back(it.key(), std::move(*child));
        }
      }
      return node;
    }
    default: return fail("binary values are not JSON");
  }
}

}  // namespace

Outcome<JsonNode> parse_json_text(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return fail("byte-order mark at line 1, column 1");
  TreeBuilder builder;
  nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
  return builder.result();
}

Outcome<JsonNode> json_node_from_value(const nlohmann::ordered_json& value) { return from_value(value, 0); }

JsonNode sorted_by_key(JsonNode node) {
  for (auto& item : node.items) item = sorted_by_key(std::move(item));
  if (node.kind != JsonNode::Kind::Object) return node;
  for (auto& m : node.members) m.second = sorted_by_key(std::move(m.second));
  // A stable sort keeps repeats in text order, so the last of each run is the last given.
  std::stable_sort(node.members.begin(), node.members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, JsonNode>> kept;
  for (auto& m : node.members) {
    if (!kept.empty() && kept.back().first == m.first) {
      kept.back().second = std::move(m.second);
    } else {
      kept.push_back(std::move(m));
    }
  }
  node.members = std::move(kept);
  return node;
}

std::string describe_json_node(const JsonNode& n) {
  switch (n.kind) {
    case JsonNode::Kind::Null: return "null";
    case JsonNode::Kind::Bool: return fmt::format("boolean `{}`", n.boolean);
    case JsonNode::Kind::Unsigned: return fmt::format("integer `{}`", n.unsigned_value);
    case JsonNode::Kind::Signed: return fmt::format("integer `{}`", n.signed_value);
    case JsonNode::Kind::Float: return fmt::format("floating point `{}`", json_float_text(n.float_value));
    case JsonNode::Kind::String: return fmt::format("string \"{}\"", n.text);
    case JsonNode::Kind::Array: return "sequence";
    case JsonNode::Kind::Object: return "map";
  }
  return "value";
}

}  // namespace vantelor
