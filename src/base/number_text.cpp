#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

std::string plain_number(double value) {
  if (!std::isfinite(value)) return value != value ? "nan" : (value > 0 ? "inf" : "-inf");
  return shortest_decimal(value).value();
}

std::string fixed_number(double value, int decimals) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

std::string debug_number(double value) {
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "inf" : "-inf");
  const double magnitude = std::fabs(value);
  char buf[400];
  if (magnitude >= 1e16 || (magnitude != 0 && magnitude < 1e-4)) {
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, r.ptr);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      negative = exponent[0] == '-';
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    return mantissa + "e" + (negative ? "-" : "") + exponent;
  }
  std::string text = plain_number(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::int64_t round_millis(double seconds) {
  const double ms = std::round(seconds * 1000.0);  // ties away from zero
  if (ms != ms) return 0;
  if (ms >= 9.223372036854775e18) return std::numeric_limits<std::int64_t>::max();
  if (ms <= -9.223372036854775e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(ms);
}

}  // namespace vantelor
