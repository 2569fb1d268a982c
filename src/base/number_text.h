#pragma once
// Numbers as the shortest decimal text that reads back as the same value, in plain
// positional form: never an exponent, whole values without a fraction ("1920",
// "0.5", "-0.125"). Filter graphs and JSON replies both need this exact form, and a
// text for a value that is not a number would only break the reader further on.
#include "base/outcome.h"

#include <cstdint>
#include <string>

namespace vantelor {

Outcome<std::string> shortest_decimal(double value);
Outcome<std::string> shortest_decimal(float value);

// The 64-bit value whose shortest decimal is the float's own: a 32-bit value
// carried as a 64-bit one (as JSON numbers are) prints as the float, "1.62" rather
// than "1.6200000047683716". Non-finite values pass through unchanged.
double float_as_shortest_double(float value);

// shortest_decimal for values already known to be finite (decoding refuses the
// others); a non-finite one prints as "nan", "inf" or "-inf".
std::string plain_number(double value);

// Fixed notation with exactly `decimals` digits after the point ("%.6f").
std::string fixed_number(double value, int decimals);

// The debug form of a double: whole numbers keep ".0"; magnitudes at or above 1e16,
// or non-zero below 1e-4, in exponent form without a plus sign (1e16, 1.5e-5).
std::string debug_number(double value);

// Seconds to whole milliseconds, ties away from zero; NaN gives 0 and values beyond
// the 64-bit range saturate.
std::int64_t round_millis(double seconds);

}  // namespace vantelor
