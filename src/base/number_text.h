#pragma once
// Numbers as text for FFmpeg filter graphs and debug logs. Filter numbers must
// read back as the same double and FFmpeg's expression parser takes no exponent.
#include <cstdint>
#include <string>

namespace vantelor {

// The shortest decimal that reads back as the same double, never an exponent,
// whole numbers without a fraction: 2, 0.25, 0.30000000000000004, 1e20 as digits.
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
