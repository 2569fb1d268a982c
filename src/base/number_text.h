#pragma once
// Numbers as the shortest decimal text that reads back as the same value, in plain
// positional form: never an exponent, whole values without a fraction ("1920",
// "0.5", "-0.125"). Filter graphs and JSON replies both need this exact form, and a
// text for a value that is not a number would only break the reader further on.
#include "base/outcome.h"

#include <string>

namespace vantelor {

Outcome<std::string> shortest_decimal(double value);
Outcome<std::string> shortest_decimal(float value);

// The double whose shortest text is the float's shortest text: a 32-bit value
// carried as a 64-bit one (as JSON numbers are) prints as the float, "1.62" rather
// than "1.6200000047683716". Non-finite values pass through unchanged.
double float_as_shortest_double(float value);

}  // namespace vantelor
