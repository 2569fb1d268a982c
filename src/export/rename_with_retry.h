#pragma once
// Moving a finished file into place. A target that another program has open for a
// moment (a preview, an indexer) often frees itself within a fraction of a second.
#include "base/outcome.h"

#include <filesystem>

namespace vantelor {

// rename(2) replacing the target; up to five more tries after 50, 100, 150, 200 and
// 250 ms. The failure is the last try's error.
Status rename_with_retry(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vantelor
