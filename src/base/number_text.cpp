#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantelor {
namespace {

// Fixed form with no precision is the shortest round-trip digits laid out
// positionally; the largest double needs 309 digits, the smallest 326 places.
template <class T>
Outcome<std::string> fixed_shortest(T value) {
  if (!std::isfinite(value)) return fail("Cannot format a non-finite number");
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc{}) return fail("Cannot format the number");
  return std::string(buf, r.ptr);
}

}  // namespace

Outcome<std::string> shortest_decimal(double value) { return fixed_shortest(value); }
Outcome<std::string> shortest_decimal(float value) { return fixed_shortest(value); }

double float_as_shortest_double(float value) {
  if (!std::isfinite(value)) return value;
  // The shortest float text has at most nine digits, so the double read from it
  // prints back as exactly that text.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  double out = value;
  std::from_chars(buf, r.ptr, out);
  return out;
}

}  // namespace vantelor
