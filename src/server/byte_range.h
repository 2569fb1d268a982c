#pragma once
// Single byte ranges of the Range header, as the media elements send them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantelor {

// A media element asks again for the rest; one part never carries more than this.
inline constexpr std::uint64_t kMaxRangePart = 1'024'000;

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t size() const { return last - first + 1; }
};

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a file of `length` bytes; the
// end is clamped to the file and the part to `cap` bytes. Several ranges: the
// first one is answered. Nothing when the header can't be parsed, the range
// starts at or beyond the end, or ends before it starts (416).
std::optional<ByteRange> parse_byte_range(std::string_view header, std::uint64_t length,
                                          std::uint64_t cap = kMaxRangePart);

}  // namespace vantelor
