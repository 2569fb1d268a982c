#pragma once
// A small pull reader over JSON text for the older cursor file. It reads without
// recursion and builds no tree, so neither depth nor size of the input can
// exhaust the stack or memory, and it sees what a tree would fold away: a key
// given twice. Failures are thrown as JsonError with the line and column.
#include <cstdint>
#include <string>
#include <string_view>

namespace vantelor {

struct JsonError {
  std::string message;
};

enum class JsonKind { Null, Bool, Unsigned, Signed, Float, String, Object, Array };

struct JsonHead {
  JsonKind kind = JsonKind::Null;
  bool b = false;
  std::uint64_t u = 0;  // Unsigned: a non-negative integer
  std::int64_t i = 0;   // Signed: a negative integer
  double f = 0;         // Float: a number with a fraction or exponent (or past 64 bits)
  std::string text;     // String
};

class JsonPull {
 public:
  explicit JsonPull(std::string_view text) : s_(text) {}

  JsonHead value();
  // After an Object head: the next key, or false at the closing brace.
  bool next_key(std::string& key);
  // After an Array head: true when another element follows, false at the bracket.
  bool next_element();
  // Skips the rest of a value whose head was just read.
  void skip(const JsonHead& head);
  // Only whitespace may follow the value.
  void finish();

  [[noreturn]] void fail(const std::string& what) const;

 private:
  void space();
  char peek();
  void expect_literal(std::string_view word);
  std::string string_body();
  JsonHead number();

  std::string_view s_;
  std::size_t pos_ = 0;
  std::size_t mark_ = 0;  // start of the token an error points at
  bool first_ = true;     // the next element or key is the first of its container
};

std::string describe_json(const JsonHead& head);

}  // namespace vantelor
