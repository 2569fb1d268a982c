#pragma once
// A parsed JSON object keeps only the last of two members with one name, so a
// field given twice would pass unnoticed (a second "fps" silently winning). The
// parse below notes every such member, per top-level key, so the command layer can
// refuse the argument it sits in.
#include "base/json.h"

#include <map>
#include <string>
#include <string_view>

namespace vantelor {

// Top-level key -> the first member name given twice at any depth within that
// key's value (or the key itself when it is given twice).
using DuplicateFields = std::map<std::string, std::string>;

// As Json::parse without exceptions (a discarded value on invalid text).
Json parse_json_noting_duplicates(std::string_view text, DuplicateFields& duplicates);

}  // namespace vantelor
