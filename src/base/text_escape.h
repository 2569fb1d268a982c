#pragma once
// The one escaping of text that goes into a log line or an error text: a backslash,
// a line break, a tab, NUL and every other control character written out, so the
// text can never start a line of its own or hide where it ends.
#include <string>
#include <string_view>

namespace vantelor {

// "\\" for a backslash, "\n" "\r" "\t" "\0", "\u{1}" for U+0001 and "\u{7f}" for DEL;
// with `escape_double_quote` also "\"" for a double quote (for text set between quotes).
// Everything else, UTF-8 included, is copied as it is.
std::string escape_control_text(std::string_view text, bool escape_double_quote = false);

}  // namespace vantelor
