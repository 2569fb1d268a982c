#include "server/byte_range.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vantelor {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A position too large for 64 bits lies past any file's end: it saturates, so it
// clamps like any other position past the end.
std::optional<std::uint64_t> number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ptr != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return UINT64_MAX;
  if (ec != std::errc()) return std::nullopt;
  return v;
}

bool unit_is_bytes(std::string_view unit) {
  if (unit.size() != 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(unit[i])) != "bytes"[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<ByteRange> parse_byte_range(std::string_view header, std::uint64_t length, std::uint64_t cap) {
  header = trim(header);
  const std::size_t eq = header.find('=');
  if (eq == std::string_view::npos || !unit_is_bytes(trim(header.substr(0, eq)))) return std::nullopt;
  std::string_view range_set = header.substr(eq + 1);
  range_set = trim(range_set.substr(0, range_set.find(',')));
  const std::size_t dash = range_set.find('-');
  if (dash == std::string_view::npos || cap == 0) return std::nullopt;
  const std::string_view a = trim(range_set.substr(0, dash));
  const std::string_view b = trim(range_set.substr(dash + 1));

  ByteRange r;
  if (a.empty()) {
    // Suffix: the last n bytes.
    auto n = number(b);
    if (!n || *n == 0 || length == 0) return std::nullopt;
    r.first = *n >= length ? 0 : length - *n;
    r.last = length - 1;
  } else {
    auto start = number(a);
    if (!start || *start >= length) return std::nullopt;
    r.first = *start;
    if (b.empty()) {
      r.last = length - 1;
    } else {
      auto end = number(b);
      if (!end || *end < *start) return std::nullopt;
      r.last = std::min(*end, length - 1);
    }
  }
  if (r.last - r.first >= cap) r.last = r.first + cap - 1;
  return r;
}

}  // namespace vantelor
