#pragma once
// A bound on how deeply a JSON text nests, checked before it is parsed: parsing,
// copying and serialising a document all recurse once per level, so a small text of
// many thousands of brackets would end the process on its stack.
#include <cstddef>
#include <string_view>

namespace vantelor {

// Deep enough for any record the pages send; far from what the stack can take.
inline constexpr std::size_t kMaxJsonDepth = 256;

// True when no array or object in `text` sits more than `limit` levels deep.
// Brackets inside strings do not count; the text need not be valid JSON.
bool json_depth_within(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace vantelor
