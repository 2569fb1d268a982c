#pragma once
// A pull reader over one MessagePack buffer. It keeps what an object model folds
// away: whether an integer was written in a signed or an unsigned form, and str
// versus bin. Every length it is told is checked against the bytes that are left
// before anything is read or reserved, so a hostile header costs nothing.
// Failures are thrown as DecodeError and caught once, at the top of a decode.
#include "metadata/decode_error.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace vantelor {

enum class MsgKind { Nil, Bool, Unsigned, Signed, Float32, Float64, Str, Bin, Array, Map, Ext };

// The start of one value. Scalars are complete here; for Str, Bin and Ext the
// contents are in `bytes`; for Array and Map the elements follow in the reader.
struct MsgHead {
  MsgKind kind = MsgKind::Nil;
  std::uint8_t marker = 0;
  bool from_bin = false;     // a byte of a bin value read as an unsigned element
  std::uint64_t u = 0;       // Unsigned
  std::int64_t i = 0;        // Signed
  double f = 0;              // Float32 (widened) and Float64
  bool b = false;            // Bool
  std::uint32_t length = 0;  // Array and Map: element count; Str, Bin, Ext: bytes
  std::string_view bytes;
};

[[noreturn]] void throw_decode(DecodeErrorKind kind, std::string message);

class MsgpackReader {
 public:
  static constexpr int kDepthBudget = 1024;

  explicit MsgpackReader(std::string_view data, int depth_budget = kDepthBudget)
      : data_(data), depth_(depth_budget) {}

  // Reads one value's head. An Array or Map uses one unit of the nesting budget
  // until leave() is called after its elements; an Ext uses one and gives it back.
  MsgHead read_head();
  void leave() { ++depth_; }
  // Skips the elements of a value whose head was just read, without recursion.
  void skip(const MsgHead& head);

  std::size_t remaining() const { return data_.size() - pos_; }

  // For a record reader that knows its common form byte by byte and hands anything
  // else to the general rules: the bytes not read yet, a step over some of them,
  // and whether a container could be entered here.
  std::string_view unread() const { return data_.substr(pos_); }
  void advance(std::size_t n) { pos_ += n; }
  bool can_enter() const { return depth_ > 1; }

 private:
  std::uint8_t byte();
  std::uint64_t big_endian(int n);
  std::string_view take(std::uint64_t n);
  void enter();

  std::string_view data_;
  std::size_t pos_ = 0;
  int depth_;
};

// ---- texts of the errors --------------------------------------------------

std::string describe_value(const MsgHead& head);  // "integer `5`", "string \"a\"", "sequence"
std::string marker_name(const MsgHead& head);     // "positive fixint", "str 8", "map 16"
// The byte offset of the first fault, or npos when the text is valid UTF-8.
std::size_t utf8_fault(std::string_view text);

[[noreturn]] void throw_invalid_type(const MsgHead& head, std::string_view expected);
[[noreturn]] void throw_invalid_value(const MsgHead& head, std::string_view expected);
[[noreturn]] void throw_wrong_marker(const MsgHead& head, std::string_view expected);
[[noreturn]] void throw_utf8(std::string_view text, std::size_t fault);

// ---- scalar rules ---------------------------------------------------------

std::uint64_t read_unsigned(const MsgHead& head, std::uint64_t max, std::string_view expected);
std::int64_t read_signed(const MsgHead& head, std::int64_t lo, std::int64_t hi, std::string_view expected);
inline std::int32_t read_i32(const MsgHead& head) {
  return static_cast<std::int32_t>(
      read_signed(head, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "i32"));
}
double read_f64(const MsgHead& head);
bool read_bool(const MsgHead& head);
std::string read_text(const MsgHead& head);

}  // namespace vantelor
